#pragma once

#include <span>
#include <string_view>

namespace kst {

class CommandTable;

// The commands that load a whole globe scene from a content bundle instead of restyling the
// persistent globe. Each records a name as the current scene name (the scene's for the
// "LoadEarth…" commands, the bundle's for the "LoadASTER…" ones) and loads the scene from the
// bundle; the return to the main menu gives back the bundle the scene came from.
// ("LoadEarth2KSeaTutorial" first closes the main tutorial panel: the tour's own entry of the
// command does that.)
class GlobeSceneCommands {
 public:
  struct Entry {
    std::string_view command;
    std::string_view recordedName;
    std::string_view bundle;
    std::string_view scene;
  };

  static std::span<const Entry> All();
  // The entry of `command`, or null.
  static const Entry* Find(std::string_view command);
};

// Adds "EnterGlobe2K", "EnterGlobe4K", "EnterGlobe8K" and the globe-scene commands to the
// dispatcher's table (section GlobeScenes).
void AddGlobeSceneCommands(CommandTable& table);

}  // namespace kst
