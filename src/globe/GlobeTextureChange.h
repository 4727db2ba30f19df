#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kst {

// The decision behind a change of map style or base resolution (ApplicationData::
// ChangeGlobeTexture), kept apart from the scene so that its rules can be read and tested as
// data: which library the target names, which loaded libraries go, and whether a loaded one is
// applied, the built-in one is applied, or a library bundle must be loaded.
class GlobeTextureChange {
 public:
  enum class PostProcessing { Keep, On, Off };
  enum class Action {
    ApplyBuiltIn,  // the built-in 2K library
    ApplyLoaded,   // the loaded library at `apply`
    Load,          // load the asset `library` from the bundle `bundle`
  };

  // `target` is a style ("Surface", "Borders", "Waterless", "Aster") or a base library name
  // ("MatLibrary_2K", "MatLibrary_4K", "MatLibrary_8K"); `baseResolution` is the value of
  // BaseResolution (0 to 2; another value keeps the style word); `libraryNodes` are the node
  // names of the material libraries in the loaded scenes, in the order they were found.
  static GlobeTextureChange Plan(std::string_view target, int baseResolution,
                                 const std::vector<std::string>& libraryNodes);

  // The library name for a style at a resolution; none for a word that is no style or a
  // resolution outside 0 to 2.
  static std::optional<std::string_view> StyleLibrary(std::string_view style, int baseResolution);

  PostProcessing postProcessing = PostProcessing::Keep;
  std::string library;          // the target as a library name
  std::vector<size_t> destroy;  // indexes into libraryNodes, in order
  Action action = Action::Load;
  size_t apply = 0;    // with ApplyLoaded
  std::string bundle;  // with Load: the library name in lower case
};

}  // namespace kst
