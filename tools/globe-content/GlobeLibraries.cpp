/*
 * Supplies the material libraries and the lookups and name rules that tie libraries, levels,
 * textures and bundles together. Libraries() builds its list afresh on each call, while LevelNamed
 * and MaterialKindNamed return references into constant tables. A name that no table holds ends in
 * Fail, so callers get no empty result to check for.
 */
#include "GlobeLibraries.h"

#include <cctype>

#include "platform/core/Log.h"

namespace kst {

// The 2K library must stay first, since GlobeContentWriter takes the front entry as the built-in
// one. The names and levels are views of string literals and so outlive the returned vector.
std::vector<Library> Libraries() {
  std::vector<Library> libs;
  // The built-in library: entries 0–5 follow the 4K/8K layout (so it can stand wherever a
  // base library is read), 6–9 repeat the lights and the surface, 10 and 11 are the clouds.
  libs.push_back({"MatLibrary_2K",
                  "2K",
                  {{"Surface", 0},
                   {"Surface", 1},
                   {"Lights", 0},
                   {"Lights", 1},
                   {"Clouds", 0},
                   {"Clouds", 1},
                   {"Lights", 0},
                   {"Lights", 1},
                   {"Surface", 0},
                   {"Surface", 1},
                   {"Clouds", 0},
                   {"Clouds", 1}}});
  for (std::string_view level : {"4K", "8K"})
    libs.push_back({level == "4K" ? "MatLibrary_4K" : "MatLibrary_8K",
                    level,
                    {{"Surface", 0},
                     {"Surface", 1},
                     {"Lights", 0},
                     {"Lights", 1},
                     {"Clouds", 0},
                     {"Clouds", 1}}});
  // Each row holds library name, level and material kind; the loop below turns it into a western
  // and an eastern entry of that kind.
  static constexpr std::array<std::array<std::string_view, 4>, 9> kStyles = {{
      {"MatLibrary_Borders2K", "2K", "Borders"},
      {"MatLibrary_Borders4K", "4K", "Borders"},
      {"MatLibrary_Borders8K", "8K", "Borders"},
      {"MatLibrary_Sea2K", "2K", "Sea"},
      {"MatLibrary_Sea4K", "4K", "Sea"},
      {"MatLibrary_Sea8K", "8K", "Sea"},
      {"MatLibrary_Aster2K", "2K", "Aster"},
      {"MatLibrary_Aster4K", "4K", "Aster"},
      {"MatLibrary_Aster8K", "8K", "Aster"},
  }};
  for (const auto& s : kStyles) libs.push_back({s[0], s[1], {{s[2], 0}, {s[2], 1}}});
  return libs;
}

const ContentLevel& LevelNamed(std::string_view name) {
  for (const auto& level : kContentLevels)
    if (level.name == name) return level;
  Fail("LevelNamed: no content level " + std::string(name));
}

const MaterialKind& MaterialKindNamed(std::string_view name) {
  for (const auto& kind : kMaterialKinds)
    if (kind.name == name) return kind;
  Fail("MaterialKindNamed: no material kind " + std::string(name));
}

std::string BundleNameOf(std::string_view library) {
  std::string s(library);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF. "MatLibrary_Sea4K" becomes "matlibrary_sea4k".
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// `hemisphere` indexes kHemispheres unchecked, so it must be 0 or 1.
std::string TextureName(std::string_view set, std::string_view level, int hemisphere) {
  return std::string(set) + std::string(level) + "_" + std::string(kHemispheres[hemisphere]);
}

// The set's table row supplies the extension: "Clouds", "2K" and 1 give "Clouds2K_East.png".
std::string TextureFile(std::string_view set, std::string_view level, int hemisphere) {
  for (const auto& t : kTextureSets)
    if (t.name == set) return TextureName(set, level, hemisphere) + "." + std::string(t.extension);
  Fail("TextureFile: no texture set " + std::string(set));
}

// Joins the name without looking it up, so the base libraries in Libraries() must keep this form.
std::string BaseLibraryOf(std::string_view level) {
  return "MatLibrary_" + std::string(level);
}

}  // namespace kst
