#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ContentLevels.h"

namespace kst {

// The texture sets, material libraries and globe scenes of the content, as tables: what each
// library lists, which bundle carries it, which scene shows which style.

// A texture set: one picture per hemisphere, file "<name><level>_<West|East>.<ext>".
struct TextureSet {
  std::string_view name;  // "Surface", "Specular", …
  std::string_view extension;
  enum class Size { Surface, Lights, Clouds } size;
};

inline constexpr std::array kTextureSets = {
    TextureSet{"Surface", "jpg", TextureSet::Size::Surface},
    TextureSet{"Specular", "jpg", TextureSet::Size::Surface},
    TextureSet{"Normal", "jpg", TextureSet::Size::Surface},
    TextureSet{"Lights", "jpg", TextureSet::Size::Lights},
    TextureSet{"Clouds", "png", TextureSet::Size::Clouds},
    TextureSet{"Borders", "jpg", TextureSet::Size::Surface},
    TextureSet{"Sea", "jpg", TextureSet::Size::Surface},
    TextureSet{"SeaSpecular", "jpg", TextureSet::Size::Surface},
    TextureSet{"SeaNormal", "jpg", TextureSet::Size::Surface},
    TextureSet{"Aster", "jpg", TextureSet::Size::Surface},
};

inline constexpr std::array<std::string_view, 2> kHemispheres = {"West", "East"};

// What a material of a library or scene is made of (texture sets by shader property; empty:
// not set), per hemisphere.
struct MaterialKind {
  std::string_view name;  // "Surface", "Lights", …
  std::string_view shader;
  std::string_view mainTex, specGlossMap, bumpMap;
  float glossiness;  // < 0: no gloss properties
};

inline constexpr std::array kMaterialKinds = {
    MaterialKind{"Surface", "GlobeSurface", "Surface", "Specular", "Normal", 0.2f},
    MaterialKind{"Lights", "GlobeLights", "Lights", "", "", -1.0f},
    MaterialKind{"Clouds", "GlobeClouds", "Clouds", "", "", -1.0f},
    // Style libraries carry only the pictures that their layout uses.
    MaterialKind{"Borders", "GlobeSurface", "Borders", "", "", 0.2f},
    MaterialKind{"Sea", "GlobeSurface", "Sea", "SeaSpecular", "SeaNormal", 0.2f},
    MaterialKind{"Aster", "GlobeSurface", "Aster", "", "", 0.32f},
    // Complete surface materials of the style scenes: the style picture with the base maps.
    MaterialKind{"BordersScene", "GlobeSurface", "Borders", "Specular", "Normal", 0.2f},
    MaterialKind{"AsterScene", "GlobeSurface", "Aster", "SpecNull", "Normal", 0.32f},
};

// A library entry: a material kind for one hemisphere (0 west, 1 east).
struct LibraryEntry {
  std::string_view kind;
  int hemisphere;
};

struct Library {
  std::string_view name;  // the asset and node template name; its bundle is the lower case
  std::string_view level;
  std::vector<LibraryEntry> entries;
};

// Entry 0 is always the western hemisphere (it feeds slot 1), entry 1 the eastern (slot 0).
std::vector<Library> Libraries();

// A globe scene of the "LoadEarth…" / "LoadASTER…" commands.
struct GlobeScene {
  std::string_view bundle, scene, level;
  std::string_view surfaceKind;   // material kind of the surface
  std::string_view styleLibrary;  // library whose bundle it needs besides the base one, or ""
};

inline constexpr std::array kGlobeScenes = {
    GlobeScene{"loader_globe_2k", "globe_2K", "2K", "Surface", ""},
    GlobeScene{"loader_globe_4k", "globe_4K", "4K", "Surface", ""},
    GlobeScene{"loader_globe_8k", "globe_8K", "8K", "Surface", ""},
    GlobeScene{"loader_globeborders_2k", "globeBorders_2K", "2K", "BordersScene",
               "MatLibrary_Borders2K"},
    GlobeScene{"loader_globeborders_4k", "globeBorders_4K", "4K", "BordersScene",
               "MatLibrary_Borders4K"},
    GlobeScene{"loader_globeborders_8k", "globeBorders_8K", "8K", "BordersScene",
               "MatLibrary_Borders8K"},
    GlobeScene{"loader_globesea_2k", "globeSea_2K", "2K", "Sea", "MatLibrary_Sea2K"},
    GlobeScene{"loader_globesea_4k", "globeSea_4K", "4K", "Sea", "MatLibrary_Sea4K"},
    GlobeScene{"loader_globesea_8k", "globeSea_8K", "8K", "Sea", "MatLibrary_Sea8K"},
    GlobeScene{"loader_globe_aster_2k", "globe_ASTER_2K", "2K", "AsterScene", "MatLibrary_Aster2K"},
    GlobeScene{"loader_globe_aster_4k", "globe_ASTER_4K", "4K", "AsterScene", "MatLibrary_Aster4K"},
    GlobeScene{"loader_globe_aster_8k", "globe_ASTER_8K", "8K", "AsterScene", "MatLibrary_Aster8K"},
};

// The bundle that the meshes, the sky and the small shared pictures travel in.
inline constexpr std::string_view kSharedBundle = "globe_shared";

const ContentLevel& LevelNamed(std::string_view name);
const MaterialKind& MaterialKindNamed(std::string_view name);
std::string BundleNameOf(std::string_view library);  // lower case
// "Surface4K_West": texture asset name; with the extension it is the file name.
std::string TextureName(std::string_view set, std::string_view level, int hemisphere);
std::string TextureFile(std::string_view set, std::string_view level, int hemisphere);
// The base library of a level: "MatLibrary_2K" / "_4K" / "_8K".
std::string BaseLibraryOf(std::string_view level);

}  // namespace kst
