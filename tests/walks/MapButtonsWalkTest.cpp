// Every map button of the main menu opens its globe as a view of its own: the in-view bar shows,
// the main menu and the tile region's widgets do not; Menu goes back to a clean main menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/GlobeContent.h"
#include "core/ApplicationData.h"
#include "support/ClickThrough.h"
#include "support/MainScene.h"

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
};

constexpr MapButton kMapButtons[] = {
    {"Earth4K", "TabBorderless", "GroupBorderless/ButtonEarth4K", "EnterGlobe4K"},
    {"Earth8K", "TabBorderless", "GroupBorderless/ButtonEarth8K", "EnterGlobe8K"},
    {"Borders2K", "TabBorders", "GroupBorders/ButtonBorders2K", "globeBorders_2K"},
    {"Borders4K", "TabBorders", "GroupBorders/ButtonBorders4K", "globeBorders_4K"},
    {"Borders8K", "TabBorders", "GroupBorders/ButtonBorders8K", "globeBorders_8K"},
    {"Sea2K", "TabWaterless", "GroupWaterless/ButtonSea2K", "globeSea_2K"},
    {"Sea4K", "TabWaterless", "GroupWaterless/ButtonSea4K", "globeSea_4K"},
    {"Sea8K", "TabWaterless", "GroupWaterless/ButtonSea8K", "globeSea_8K"},
    {"Relief2K", "TabASTER", "GroupASTER3/ButtonAster2K", "loader_globe_aster_2k"},
    {"Relief4K", "TabASTER", "GroupASTER3/ButtonAster4K", "loader_globe_aster_4k"},
    {"Relief8K", "TabASTER", "GroupASTER3/ButtonAster8K", "loader_globe_aster_8k"},
};

class MapButtonsWalk : public ::testing::TestWithParam<MapButton> {};

TEST_P(MapButtonsWalk, OpensTheGlobeViewAndMenuComesBack) {
  if (!GlobeContent::Available())
    GTEST_SKIP() << "the built content is missing (scripts/content.sh)";
  MainScene scene;
  ClickThrough ui(scene);
  ui.SetScreen(1280, 720);
  ASSERT_TRUE(scene.LoadAndStartUp());
  const MapButton& c = GetParam();
  const std::string content(kContent);
  ASSERT_TRUE(ui.Tap(content + "SlideViewMainMenu/" + c.tab));
  ASSERT_TRUE(ui.Tap(content + c.button));
  // The scene is loaded (the loading display has gone) and shows as a view.
  EXPECT_TRUE(scene.RunUntil([&] {
    return ui.InGlobeView() && !ui.Shown("Root/CanvasLoadingScreen/LoadingScreenPanel");
  })) << ui.InGlobeView().message();
  EXPECT_EQ(ApplicationData::GetADO()->m_SceneName, c.scene);
  EXPECT_TRUE(ui.NoneShown(kNotOverAGlobe));

  ASSERT_TRUE(ui.Tap(kMenuButton));
  EXPECT_TRUE(scene.RunUntil([&] { return static_cast<bool>(ui.InMainMenu()); }))
      << ui.InMainMenu().message();
  EXPECT_TRUE(ui.NoneShown(kNotOverAGlobe));
  EXPECT_TRUE(ui.Shown(content + "SlideViewMainMenu/" + c.tab));
}

// The globe view says that it loads while the library of a higher resolution is on its way, and
// stops saying so once it has been applied.
TEST(MapLibraryLoading, TheGlobeViewShowsItLoadsUntilTheLibraryIsApplied) {
  if (!GlobeContent::Available())
    GTEST_SKIP() << "the built content is missing (scripts/content.sh)";
  MainScene scene;
  ClickThrough ui(scene);
  ui.SetScreen(1280, 720);
  ASSERT_TRUE(scene.LoadAndStartUp());
  constexpr const char* kHint = "Root/CanvasLoadingScreen/LoadingHint";
  const std::string content(kContent);
  ASSERT_TRUE(ui.Tap(content + "SlideViewMainMenu/TabBorderless"));
  EXPECT_TRUE(ui.NotShown(kHint));
  ASSERT_TRUE(ui.Tap(content + "GroupBorderless/ButtonEarth8K", 0));
  EXPECT_TRUE(ui.Shown(kHint));
  EXPECT_TRUE(ui.NoneUntranslated());
  const ApplicationData* ado = ApplicationData::GetADO();
  EXPECT_TRUE(scene.RunUntil(
      [&] { return ado->BaseResolution == ActiveGlobalTextureResolution::Resolution_8K; }));
  scene.Step();
  EXPECT_TRUE(ui.NotShown(kHint));
}

INSTANTIATE_TEST_SUITE_P(MainMenu, MapButtonsWalk, ::testing::ValuesIn(kMapButtons),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kst::test
