#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace kst {

// Which textures a material library hands to the globe's six working materials, by the kind of
// library. The kind is read from the library's node name; the entries of its MaterialList feed
// fixed layers (entry 0 always feeds the surface's slot 1 material, entry 1 its slot 0 material).
class GlobeLibraryLayout {
 public:
  // The working materials (fields of ApplicationData).
  enum class Target {
    GlobeMat1,
    GlobeMat2,
    GlobeLightMat1,
    GlobeLightMat2,
    GlobeCloudMat1,
    GlobeCloudMat2
  };
  // Where a texture comes from: the library being applied, the base library applied last
  // (BaseMaterialLibrary), or the 1×1 grey SpecNullTexture.
  enum class Source { Library, Base, SpecNull };

  struct TextureCopy {
    Target target;
    std::string_view property;
    Source source;
    int entry;  // index into the source's MaterialList (unused for SpecNull)
  };

  struct Kind {
    // The part of the node name that marks this kind; empty for the built-in 2K library.
    std::string_view nameMark;
    std::span<const TextureCopy> copies;
    // "_GlossMapScale" and "_Glossiness" on both surface materials.
    float gloss;
    // "_SpecColor" set to black on both surface materials (ASTER keeps the colour it had).
    bool blackSpecColor;
    // The base resolution this library makes current, when it is a base library.
    std::optional<int> resolution;
    // Entries the library's MaterialList must hold.
    int requiredEntries;
    // The map style the globe shows once this kind is applied (a base library shows "Surface").
    std::string_view style;
  };

  // The built-in 2K library (applied without a node).
  static const Kind& BuiltIn();
  // The kinds tried, in order, on the name of a library node; every one whose mark the name
  // contains applies.
  static std::span<const Kind> NodeKinds();
  // The entries that `kind` needs from the base library (0 when it takes nothing from there).
  static int RequiredBaseEntries(const Kind& kind);
};

}  // namespace kst
