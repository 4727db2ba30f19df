#pragma once

#include <span>
#include <string_view>

namespace kst {

// The commands that load a whole globe scene from a content bundle instead of restyling the
// persistent globe. Each records a name as the current scene name (the return to the main menu
// unloads the bundle of that name) and loads the scene from the bundle.
class GlobeSceneCommands {
 public:
  struct Entry {
    std::string_view command;
    std::string_view recordedName;
    std::string_view bundle;
    std::string_view scene;
    bool hidesTutorial;  // the tutorial's own globe closes the main tutorial panel first
  };

  static std::span<const Entry> All();
  // The entry of `command`, or null.
  static const Entry* Find(std::string_view command);
};

}  // namespace kst
