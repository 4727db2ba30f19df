// Every map button of the main menu opens its globe as a view of its own: the in-view bar shows,
// the main menu and the tile region's widgets do not; Menu goes back to a clean main menu.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "GlobeViewWalk.h"
#include "core/AssetBundleManager.h"
#include "support/ContentScene.h"

namespace kst::test {
namespace {

constexpr std::string_view kContent = "Root/CanvasMainMenu/PanelMainMenu/MainMenuContent/";
constexpr const char* kMenuButton = "Root/CanvasInGameMenu/UI_InGameMenu/ButtonMainMenu";

// What belongs to a tile region's view (or to loading) and must show neither over a globe nor
// over the main menu.
const std::vector<std::string> kNotOverAGlobe = {
    "Root/CanvasInGameMenu/UI_InGameMenu/UISymbolGoogleMaps",
    "Root/CanvasInGameMenu/UI_InGameMenu/TileCurvedSwitcherPanel",
    "Root/CanvasInGameMenu/UI_InGameMenu/DisplayDownload",
    "Root/CanvasInGameMenu/UI_InGameMenu/HeightGradientDisplay",
    "Root/CanvasInGameMenu/TextCopyright",
    "Root/CanvasTileView/PanelOneFingerControl",
    "Root/CanvasLoadingScreen/LoadingScreenPanel",
};

struct MapButton {
  const char* name;  // the case's name
  const char* tab;
  const char* button;  // below the content panel
  const char* scene;   // the current scene name the button records
  // The bundle the style's globe scene comes from, for the cases that load and give it back
  // (none: the view has no bundle of its own, or its case is left to the others).
  const char* bundle = nullptr;
};

constexpr MapButton kMapButtons[] = {
    {"Earth4K", "TabBorderless", "GroupBorderless/ButtonEarth4K", "EnterGlobe4K"},
    {"Earth8K", "TabBorderless", "GroupBorderless/ButtonEarth8K", "EnterGlobe8K"},
    {"Borders2K", "TabBorders", "GroupBorders/ButtonBorders2K", "globeBorders_2K",
     "loader_globeborders_2k"},
    {"Borders4K", "TabBorders", "GroupBorders/ButtonBorders4K", "globeBorders_4K"},
    {"Borders8K", "TabBorders", "GroupBorders/ButtonBorders8K", "globeBorders_8K"},
    {"Sea2K", "TabWaterless", "GroupWaterless/ButtonSea2K", "globeSea_2K", "loader_globesea_2k"},
    {"Sea4K", "TabWaterless", "GroupWaterless/ButtonSea4K", "globeSea_4K"},
    {"Sea8K", "TabWaterless", "GroupWaterless/ButtonSea8K", "globeSea_8K"},
    {"Relief2K", "TabASTER", "GroupASTER3/ButtonAster2K", "loader_globe_aster_2k",
     "loader_globe_aster_2k"},
    {"Relief4K", "TabASTER", "GroupASTER3/ButtonAster4K", "loader_globe_aster_4k"},
    {"Relief8K", "TabASTER", "GroupASTER3/ButtonAster8K", "loader_globe_aster_8k"},
};

// The cases with a bundle named.
std::vector<MapButton> WithTheirBundles() {
  std::vector<MapButton> out;
  for (const MapButton& c : kMapButtons)
    if (c.bundle) out.push_back(c);
  return out;
}

// Taps a map button of the main menu and waits until its view has loaded (the loading display
// has gone) and shows.
::testing::AssertionResult OpenMapView(MainScene& scene, ClickThrough& ui, const MapButton& c) {
  return OpenViewFromMenu(scene, ui,
                          {std::string("SlideViewMainMenu/") + c.tab, std::string(c.button)});
}

// Taps Menu and waits for the main menu.
::testing::AssertionResult BackToMenu(MainScene& scene, ClickThrough& ui) {
  if (auto tapped = ui.Tap(kMenuButton); !tapped) return tapped;
  if (!scene.RunUntil([&] { return static_cast<bool>(ui.InMainMenu()); }))
    return ::testing::AssertionFailure() << "no main menu: " << ui.InMainMenu().message();
  return ::testing::AssertionSuccess();
}

class MapButtonsWalk : public ContentScene<::testing::TestWithParam<MapButton>> {};

TEST_P(MapButtonsWalk, OpensTheGlobeViewAndMenuComesBack) {
  const MapButton& c = GetParam();
  const std::string content(kContent);
  EXPECT_TRUE(OpenMapView(scene, ui, c));
  EXPECT_EQ(ado->m_SceneName, c.scene);
  EXPECT_TRUE(ui.NoneShown(kNotOverAGlobe));

  EXPECT_TRUE(BackToMenu(scene, ui));
  EXPECT_TRUE(ui.NoneShown(kNotOverAGlobe));
  EXPECT_TRUE(ui.Shown(content + "SlideViewMainMenu/" + c.tab));
}

// The bundles held loaded and the references on each.
std::map<std::string, int> HeldBundles() {
  std::map<std::string, int> held;
  for (const auto& [name, bundle] : AssetBundleManager::m_LoadedAssetBundles)
    held[name] = bundle.m_ReferencedCount;
  return held;
}

class StyleBundleWalk : public ContentScene<::testing::TestWithParam<MapButton>> {};

// Menu gives back the bundle the style's scene came from (whatever name the view records), and
// opening the style again loads it again, once.
TEST_P(StyleBundleWalk, MenuUnloadsTheStyleBundleAndTheStyleLoadsItAgain) {
  const MapButton& c = GetParam();
  const std::map<std::string, int> inTheMenu = HeldBundles();
  ASSERT_FALSE(inTheMenu.contains(c.bundle));
  for (int visit = 1; visit <= 2; ++visit) {
    SCOPED_TRACE("visit " + std::to_string(visit));
    ASSERT_TRUE(OpenMapView(scene, ui, c));
    bool ownGlobeShows = false;
    for (const auto& root : scene.engine().activeScene().roots())
      ownGlobeShows |= root->name() == "globe" && root->activeInHierarchy();
    EXPECT_TRUE(ownGlobeShows) << "the style's scene brings its own globe";
    const std::map<std::string, int> inTheView = HeldBundles();
    ASSERT_TRUE(inTheView.contains(c.bundle));
    EXPECT_EQ(inTheView.at(c.bundle), 1);

    ASSERT_TRUE(BackToMenu(scene, ui));
    EXPECT_EQ(HeldBundles(), inTheMenu) << "the style's bundle and its dependencies are given back";
  }
}

INSTANTIATE_TEST_SUITE_P(MainMenu, StyleBundleWalk, ::testing::ValuesIn(WithTheirBundles()),
                         [](const auto& info) { return std::string(info.param.name); });

// The globe view says that it loads while the library of a higher resolution is on its way, and
// stops saying so once it has been applied.
using MapLibraryLoading = ContentScene<>;

TEST_F(MapLibraryLoading, TheGlobeViewShowsItLoadsUntilTheLibraryIsApplied) {
  constexpr const char* kHint = "Root/CanvasLoadingScreen/LoadingHint";
  const std::string content(kContent);
  ASSERT_TRUE(ui.Tap(content + "SlideViewMainMenu/TabBorderless"));
  EXPECT_TRUE(ui.NotShown(kHint));
  ASSERT_TRUE(ui.Tap(content + "GroupBorderless/ButtonEarth8K", 0));
  EXPECT_TRUE(ui.Shown(kHint));
  EXPECT_TRUE(ui.NoneUntranslated());
  EXPECT_TRUE(scene.RunUntil(
      [&] { return ado->BaseResolution == ActiveGlobalTextureResolution::Resolution_8K; }));
  scene.Step();
  EXPECT_TRUE(ui.NotShown(kHint));
}

INSTANTIATE_TEST_SUITE_P(MainMenu, MapButtonsWalk, ::testing::ValuesIn(kMapButtons),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kst::test
