/*
 * Checks the catalogue that ties a region's loader bundle to the name of its low-resolution scene.
 * The parameterised rows spell out single pairs by hand, including texts that must not match. The
 * last test walks the whole region list and sends each entry to its bundle name and back to its
 * scene name. Together they hold the exact capitals of the scene names, which cannot be worked out
 * from the lower-case bundle name.
 */
#include "tiles/TileSceneCatalogue.h"

#include <gtest/gtest.h>

#include <set>

namespace kst::test {
namespace {

// One row: the name becomes the suffix of the test's name through the generator at the end of the
// suite, so it has to be unique and made of letters, digits or underscores, as GoogleTest demands.
struct Case {
  const char* name;
  const char* bundle;
  const char* scene;
};

class SceneOfBundle : public ::testing::TestWithParam<Case> {};

// The looked-up function takes the bundle name, although its own name speaks of a scene name. A
// scene name passed in is one of the texts that must not match.
TEST_P(SceneOfBundle, GivesTheSceneNameOrNothing) {
  EXPECT_EQ(GetSceneLoaderNameFromSceneName(GetParam().bundle), GetParam().scene);
}

// The rows whose capitals do not follow word boundaries, the plain ones, and texts that are
// not a bundle name of the catalogue.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, SceneOfBundle,
    ::testing::Values(Case{"UK", "loader_uk", "LOWRES_UK"},
                      Case{"GrandCanyon", "loader_grandcanyon", "LOWRES_GrandCanyon"},
                      Case{"Sizilien", "loader_sizilien", "LOWRES_Sizilien"},
                      Case{"CanadaBC", "loader_canadabc", "LOWRES_CanadaBC"},
                      Case{"NigNiaChadCARCam", "loader_nigniachadcarcam",
                           "LOWRES_NigNiaChadCARCam"},
                      Case{"NamBotSA", "loader_nambotsa", "LOWRES_NamBotSA"},
                      Case{"AustraliaNT", "loader_australiant", "LOWRES_AustraliaNT"},
                      Case{"AustraliaQL", "loader_australiaql", "LOWRES_AustraliaQL"},
                      Case{"AustraliaSET", "loader_australiaset", "LOWRES_AustraliaSET"},
                      Case{"FijiNCVanTu", "loader_fijincvantu", "LOWRES_FijiNCVanTu"},
                      Case{"ChinaHGGHK", "loader_chinahgghk", "LOWRES_ChinaHGGHK"},
                      Case{"ChinaAJZJFTW", "loader_chinaajzjftw", "LOWRES_ChinaAJZJFTW"},
                      Case{"ChinaHSSSPTHHS", "loader_chinahssspthhs", "LOWRES_ChinaHSSSPTHHS"},
                      Case{"ChinaIM", "loader_chinaim", "LOWRES_ChinaIM"},
                      Case{"ChinaLJH", "loader_chinaljh", "LOWRES_ChinaLJH"},
                      Case{"ChinaQGN", "loader_chinaqgn", "LOWRES_ChinaQGN"},
                      Case{"ChinaYGSC", "loader_chinaygsc", "LOWRES_ChinaYGSC"},
                      Case{"ChinaTibetNepalButhan", "loader_chinatibetnepalbuthan",
                           "LOWRES_ChinaTibetNepalButhan"},
                      Case{"Kazakh", "loader_kazakhuzbekiturmenitajikikyrgyz",
                           "LOWRES_KazakhUzbekiTurmeniTajikiKyrgyz"},
                      Case{"Antarctica1", "loader_antarctica1", "LOWRES_Antarctica1"},
                      Case{"Antarctica3", "loader_antarctica3", "LOWRES_Antarctica3"},
                      Case{"OtherCase", "loader_UK", ""}, Case{"SceneName", "LOWRES_UK", ""},
                      Case{"BareRegion", "UK", ""}, Case{"BareLowerRegion", "uk", ""},
                      Case{"Empty", "", ""}, Case{"PrefixOnly", "loader_", ""},
                      Case{"TrailingBlank", "loader_uk ", ""},
                      Case{"Unknown", "loader_testregion", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The round trip starts from the region's own spelling, so a scene name with a wrong capital fails
// here even for regions without a row above.
TEST(TileSceneCatalogue, HundredTenDistinctRegionsOfLettersAndDigits) {
  std::set<std::string> bundles;
  for (std::string_view region : TileSceneCatalogue::Regions()) {
    ASSERT_FALSE(region.empty());
    // The cast matters because isalnum is undefined for negative char values.
    for (char c : region) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << region;
    std::string bundle = TileSceneCatalogue::BundleNameOf(region);
    // The insertion reports false when two regions share a bundle name, and the message then names
    // the bundle.
    EXPECT_TRUE(bundles.insert(bundle).second) << bundle;
    EXPECT_EQ(TileSceneCatalogue::SceneNameOf(bundle), "LOWRES_" + std::string(region));
  }
  // Duplicates would not enter the set, so this counts distinct bundles. Adding or removing a
  // region means changing this number.
  EXPECT_EQ(bundles.size(), 110u);
  // The first and last entries pin the ends of the list's order.
  EXPECT_EQ(TileSceneCatalogue::Regions().front(), "UK");
  EXPECT_EQ(TileSceneCatalogue::Regions().back(), "Antarctica3");
}

}  // namespace
}  // namespace kst::test
