#include "globe/GlobeLibraryLayout.h"

#include <algorithm>
#include <array>

namespace kst {
namespace {

using Copy = GlobeLibraryLayout::TextureCopy;
using Kind = GlobeLibraryLayout::Kind;
using T = GlobeLibraryLayout::Target;
using S = GlobeLibraryLayout::Source;

constexpr std::string_view kMain = "_MainTex";
constexpr std::string_view kSpec = "_SpecGlossMap";
constexpr std::string_view kBump = "_BumpMap";

// The built-in library keeps its clouds in entries 10 and 11, the 4K and 8K base libraries in
// entries 4 and 5; both give the surface its specular and normal maps.
constexpr std::array kBuiltInCopies{
    Copy{T::GlobeMat1, kMain, S::Library, 0},       Copy{T::GlobeMat2, kMain, S::Library, 1},
    Copy{T::GlobeLightMat1, kMain, S::Library, 2},  Copy{T::GlobeLightMat2, kMain, S::Library, 3},
    Copy{T::GlobeCloudMat1, kMain, S::Library, 10}, Copy{T::GlobeCloudMat2, kMain, S::Library, 11},
    Copy{T::GlobeMat1, kSpec, S::Library, 0},       Copy{T::GlobeMat2, kSpec, S::Library, 1},
    Copy{T::GlobeMat1, kBump, S::Library, 0},       Copy{T::GlobeMat2, kBump, S::Library, 1},
};
constexpr std::array kBaseCopies{
    Copy{T::GlobeMat1, kMain, S::Library, 0},      Copy{T::GlobeMat2, kMain, S::Library, 1},
    Copy{T::GlobeLightMat1, kMain, S::Library, 2}, Copy{T::GlobeLightMat2, kMain, S::Library, 3},
    Copy{T::GlobeCloudMat1, kMain, S::Library, 4}, Copy{T::GlobeCloudMat2, kMain, S::Library, 5},
    Copy{T::GlobeMat1, kSpec, S::Library, 0},      Copy{T::GlobeMat2, kSpec, S::Library, 1},
    Copy{T::GlobeMat1, kBump, S::Library, 0},      Copy{T::GlobeMat2, kBump, S::Library, 1},
};
// Borders imagery lies over the base library's specular and normal maps.
constexpr std::array kBordersCopies{
    Copy{T::GlobeMat1, kMain, S::Library, 0}, Copy{T::GlobeMat2, kMain, S::Library, 1},
    Copy{T::GlobeMat1, kSpec, S::Base, 0},    Copy{T::GlobeMat2, kSpec, S::Base, 1},
    Copy{T::GlobeMat1, kBump, S::Base, 0},    Copy{T::GlobeMat2, kBump, S::Base, 1},
};
// The sea-floor map brings its own relief and specular maps (no water to shine).
constexpr std::array kSeaCopies{
    Copy{T::GlobeMat1, kMain, S::Library, 0}, Copy{T::GlobeMat2, kMain, S::Library, 1},
    Copy{T::GlobeMat1, kSpec, S::Library, 0}, Copy{T::GlobeMat2, kSpec, S::Library, 1},
    Copy{T::GlobeMat1, kBump, S::Library, 0}, Copy{T::GlobeMat2, kBump, S::Library, 1},
};
// Colour-coded elevation: an even grey specular map, so the oceans do not shine differently.
constexpr std::array kAsterCopies{
    Copy{T::GlobeMat1, kMain, S::Library, 0},  Copy{T::GlobeMat2, kMain, S::Library, 1},
    Copy{T::GlobeMat1, kSpec, S::SpecNull, 0}, Copy{T::GlobeMat2, kSpec, S::SpecNull, 0},
    Copy{T::GlobeMat1, kBump, S::Base, 0},     Copy{T::GlobeMat2, kBump, S::Base, 1},
};

constexpr Kind kBuiltIn{"", kBuiltInCopies, 0.2f, false, 0, 12, "Surface"};
constexpr std::array kNodeKinds{
    Kind{"MatLibrary_4K", kBaseCopies, 0.2f, true, 1, 6, "Surface"},
    Kind{"MatLibrary_8K", kBaseCopies, 0.2f, true, 2, 6, "Surface"},
    Kind{"Borders", kBordersCopies, 0.2f, true, std::nullopt, 2, "Borders"},
    Kind{"Sea", kSeaCopies, 0.2f, true, std::nullopt, 2, "Waterless"},
    Kind{"Aster", kAsterCopies, 0.32f, false, std::nullopt, 2, "Aster"},
};

}  // namespace

const Kind& GlobeLibraryLayout::BuiltIn() {
  return kBuiltIn;
}

std::span<const Kind> GlobeLibraryLayout::NodeKinds() {
  return kNodeKinds;
}

int GlobeLibraryLayout::RequiredBaseEntries(const Kind& kind) {
  int needed = 0;
  for (const Copy& c : kind.copies)
    if (c.source == S::Base) needed = std::max(needed, c.entry + 1);
  return needed;
}

}  // namespace kst
