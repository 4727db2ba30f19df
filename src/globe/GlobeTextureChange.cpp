/*
 * Works out, from names alone, what a change of map style or resolution has to do. Plan turns the
 * target into a library name, sorts the loaded library nodes into those to destroy and the one to
 * reuse, and settles on one action. Nothing is destroyed or loaded here; the caller gets indexes
 * and names to carry out.
 */
#include "globe/GlobeTextureChange.h"

#include <array>

#include "platform/text/Ascii.h"

namespace kst {
namespace {

// One row per style word; the index into libraries is the base resolution, so their order is
// fixed.
struct Style {
  std::string_view name;
  std::array<std::string_view, 3> libraries;  // by base resolution 2K, 4K, 8K
  bool postProcessing;                        // ASTER colours must not be graded
};

constexpr std::array kStyles{
    Style{"Surface", {"MatLibrary_2K", "MatLibrary_4K", "MatLibrary_8K"}, true},
    Style{
        "Borders", {"MatLibrary_Borders2K", "MatLibrary_Borders4K", "MatLibrary_Borders8K"}, true},
    Style{"Waterless", {"MatLibrary_Sea2K", "MatLibrary_Sea4K", "MatLibrary_Sea8K"}, true},
    Style{"Aster", {"MatLibrary_Aster2K", "MatLibrary_Aster4K", "MatLibrary_Aster8K"}, false},
};

constexpr std::string_view kBuiltInName = "MatLibrary_2K";
constexpr std::array<std::string_view, 3> kBaseNames{kBuiltInName, "MatLibrary_4K",
                                                     "MatLibrary_8K"};
constexpr std::string_view kLibraryPrefix = "MatLibrary";

const Style* FindStyle(std::string_view name) {
  for (const Style& s : kStyles)
    if (s.name == name) return &s;
  return nullptr;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Ascii::ToLower(c);
  return out;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

// The range is checked before the cast, since a negative resolution would turn into a huge index.
std::optional<std::string_view> GlobeTextureChange::StyleLibrary(std::string_view style,
                                                                 int baseResolution) {
  const Style* s = FindStyle(style);
  if (!s || baseResolution < 0 || baseResolution > 2) return std::nullopt;
  return s->libraries[static_cast<size_t>(baseResolution)];
}

// With target "Borders", resolution 1 and the nodes "MatLibrary_4K" and "MatLibrary_Sea4K", the
// library becomes "MatLibrary_Borders4K", destroy holds index 1, and the action is Load with the
// bundle "matlibrary_borders4k".
GlobeTextureChange GlobeTextureChange::Plan(std::string_view target, int baseResolution,
                                            const std::vector<std::string>& libraryNodes) {
  GlobeTextureChange change;
  if (const Style* style = FindStyle(target)) {
    change.postProcessing = style->postProcessing ? PostProcessing::On : PostProcessing::Off;
  }
  // A base library name is no style word, so it passes through unchanged and postProcessing stays
  // at Keep.
  change.library = std::string(StyleLibrary(target, baseResolution).value_or(target));

  const auto isLibraryNode = [](const std::string& name) {
    return name.starts_with(kLibraryPrefix);
  };
  bool isBase = false;
  for (std::string_view base : kBaseNames) isBase |= change.library == base;

  if (isBase) {
    // A change of base resolution throws every loaded library away.
    for (size_t i = 0; i < libraryNodes.size(); ++i)
      if (isLibraryNode(libraryNodes[i])) change.destroy.push_back(i);
    // The built-in library needs no bundle. For 4K or 8K the code falls through to Load, even if
    // that library was among the loaded ones just listed for destruction.
    if (change.library == kBuiltInName) {
      change.action = Action::ApplyBuiltIn;
      return change;
    }
  } else {
    // A style library replaces the other style libraries; the 4K or 8K base library stays loaded
    // beneath it.
    std::optional<size_t> wanted;
    for (size_t i = 0; i < libraryNodes.size(); ++i) {
      const std::string& name = libraryNodes[i];
      if (!isLibraryNode(name)) continue;
      // A substring test, so a node name with something added after the library name still
      // matches. If several match, the last one is applied and the earlier ones are neither
      // applied nor destroyed.
      if (Contains(name, change.library)) {
        wanted = i;
      } else if (!Contains(name, "MatLibrary_4K") && !Contains(name, "MatLibrary_8K")) {
        // The names "MatLibrary_Borders4K" and the like do not contain "MatLibrary_4K", so style
        // libraries are not mistaken for base libraries here.
        change.destroy.push_back(i);
      }
    }
    if (wanted) {
      change.action = Action::ApplyLoaded;
      change.apply = *wanted;
      return change;
    }
  }
  change.action = Action::Load;
  change.bundle = Lower(change.library);
  return change;
}

}  // namespace kst
