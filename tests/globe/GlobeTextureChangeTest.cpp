/*
 * Checks the decision behind a globe texture change apart from any scene. Plan gets a target, a
 * resolution index and the names of the loaded libraries, and answers which of them to destroy,
 * whether to apply the built-in library, apply a loaded one or load a bundle, and what happens to
 * post-processing. A table of cases runs through one parameterised test. A second test covers
 * StyleLibrary, the mapping from style word and resolution to a library name.
 */
#include "globe/GlobeTextureChange.h"

#include <gtest/gtest.h>

namespace kst {
namespace {

using Action = GlobeTextureChange::Action;
using PP = GlobeTextureChange::PostProcessing;

// One row holds the three inputs of Plan followed by the plan expected from them. The text in what
// becomes part of the test's name, so it must be unique in the table and made of letters and
// digits.
struct PlanCase {
  const char* what;
  const char* target;
  // An index, not a pixel size: 0, 1 and 2 choose the 2K, 4K and 8K libraries, so Borders with 1
  // means MatLibrary_Borders4K. Other values match no library.
  int resolution;
  // The order matters, since destroy and apply are positions in this list. It may contain
  // GlobeBase and the same name twice.
  std::vector<std::string> loaded;
  PP postProcessing;
  // The library the target resolves to. Waterless at 0 gives MatLibrary_Sea2K, while a target that
  // is no known style word is kept as it stands.
  const char* library;
  // Ascending positions in loaded. For Borders at 4K with the base, Sea, Borders and ASTER
  // libraries after GlobeBase, this is {2, 4}: Sea and ASTER go, the base at 1 and the wanted
  // library at 3 stay.
  std::vector<size_t> destroy;
  Action action;
  // A position in loaded. With the wanted library there twice, at 0 and 1, it is 1, the later one.
  size_t apply;        // with ApplyLoaded
  // The library's name in lower case, such as matlibrary_sea2k; empty for the two actions that
  // load nothing.
  const char* bundle;  // with Load
};

class GlobeTextureChangePlan : public ::testing::TestWithParam<PlanCase> {};

// The rows pin down these rules: a style target removes the other styles' libraries but keeps a
// loaded base, while Surface at a valid resolution or a base library's name removes the bases too.
// With resolution 3, Surface stays an unresolved word, so from {MatLibrary_4K, MatLibrary_Sea2K}
// just position 1 goes and the bundle asked for is "surface".
TEST_P(GlobeTextureChangePlan, FollowsTheStyleAndResolutionRules) {
  const PlanCase& c = GetParam();
  const GlobeTextureChange plan = GlobeTextureChange::Plan(c.target, c.resolution, c.loaded);
  EXPECT_EQ(plan.postProcessing, c.postProcessing);
  EXPECT_EQ(plan.library, c.library);
  EXPECT_EQ(plan.destroy, c.destroy);
  EXPECT_EQ(plan.action, c.action);
  // For the other two actions the position has no meaning; the 0 in their rows is a filler.
  if (c.action == Action::ApplyLoaded) {
    EXPECT_EQ(plan.apply, c.apply);
  }
  // Compared for each action, so a plan that loads nothing must also leave the bundle name empty.
  EXPECT_EQ(plan.bundle, c.bundle);
}

// "GlobeBase" is the node of the built-in library: it never counts as a loaded library.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlobeTextureChangePlan,
    ::testing::Values(PlanCase{"SurfaceAt2KDestroysEveryLoadedLibraryAndLoadsNothing",
                               "Surface",
                               0,
                               {"GlobeBase", "MatLibrary_4K", "MatLibrary_Borders4K",
                                "MatLibrary_Aster2K"},
                               PP::On,
                               "MatLibrary_2K",
                               {1, 2, 3},
                               Action::ApplyBuiltIn,
                               0,
                               ""},
                      PlanCase{"BordersAt4KReappliesTheLoadedOneAndKeepsTheBase",
                               "Borders",
                               1,
                               {"GlobeBase", "MatLibrary_4K", "MatLibrary_Sea4K",
                                "MatLibrary_Borders4K", "MatLibrary_Aster4K"},
                               PP::On,
                               "MatLibrary_Borders4K",
                               {2, 4},
                               Action::ApplyLoaded,
                               3,
                               ""},
                      PlanCase{"BordersAt4KNotLoadedYetIsLoadedFromItsBundle",
                               "Borders",
                               1,
                               {"GlobeBase", "MatLibrary_4K", "MatLibrary_Sea4K"},
                               PP::On,
                               "MatLibrary_Borders4K",
                               {2},
                               Action::Load,
                               0,
                               "matlibrary_borders4k"},
                      PlanCase{"AsterSwitchesPostProcessingOff",
                               "Aster",
                               2,
                               {"GlobeBase", "MatLibrary_8K"},
                               PP::Off,
                               "MatLibrary_Aster8K",
                               {},
                               Action::Load,
                               0,
                               "matlibrary_aster8k"},
                      PlanCase{"WaterlessAt2KReplacesTheBordersLibrary",
                               "Waterless",
                               0,
                               {"GlobeBase", "MatLibrary_Borders2K"},
                               PP::On,
                               "MatLibrary_Sea2K",
                               {1},
                               Action::Load,
                               0,
                               "matlibrary_sea2k"},
                      PlanCase{"TheLastOfTwoWantedLibrariesIsApplied",
                               "Aster",
                               0,
                               {"MatLibrary_Aster2K", "MatLibrary_Aster2K"},
                               PP::Off,
                               "MatLibrary_Aster2K",
                               {},
                               Action::ApplyLoaded,
                               1,
                               ""},
                      PlanCase{"BaseNameLoadsAfterDestroyingAllLibraries",
                               "MatLibrary_8K",
                               0,
                               {"MatLibrary_4K", "GlobeBase", "MatLibrary_Sea4K"},
                               PP::Keep,
                               "MatLibrary_8K",
                               {0, 2},
                               Action::Load,
                               0,
                               "matlibrary_8k"},
                      PlanCase{"SurfaceAt4KReloadsTheBaseEvenWhenLoaded",
                               "Surface",
                               1,
                               {"MatLibrary_4K"},
                               PP::On,
                               "MatLibrary_4K",
                               {0},
                               Action::Load,
                               0,
                               "matlibrary_4k"},
                      PlanCase{"BuiltInNameKeepsPostProcessingAsItIs",
                               "MatLibrary_2K",
                               2,
                               {"MatLibrary_8K"},
                               PP::Keep,
                               "MatLibrary_2K",
                               {0},
                               Action::ApplyBuiltIn,
                               0,
                               ""},
                      PlanCase{"AResolutionOutOfRangeKeepsTheStyleWord",
                               "Surface",
                               3,
                               {"MatLibrary_4K", "MatLibrary_Sea2K"},
                               PP::On,
                               "Surface",
                               {1},
                               Action::Load,
                               0,
                               "surface"},
                      PlanCase{"TheComparisonIsCaseSensitive",
                               "surface",
                               0,
                               {},
                               PP::Keep,
                               "surface",
                               {},
                               Action::Load,
                               0,
                               "surface"}),
    [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.what); });

// No value comes back when either half of the pair fails: -1 lies below the resolutions, and
// MatLibrary_4K is a library name rather than a style word, even with a valid resolution beside
// it.
TEST(GlobeTextureChangeTest, StyleLibrariesByResolution) {
  EXPECT_EQ(GlobeTextureChange::StyleLibrary("Waterless", 2), "MatLibrary_Sea8K");
  EXPECT_EQ(GlobeTextureChange::StyleLibrary("Borders", 0), "MatLibrary_Borders2K");
  EXPECT_EQ(GlobeTextureChange::StyleLibrary("Aster", -1), std::nullopt);
  EXPECT_EQ(GlobeTextureChange::StyleLibrary("MatLibrary_4K", 1), std::nullopt);
}

}  // namespace
}  // namespace kst
