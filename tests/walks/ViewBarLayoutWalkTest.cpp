// The bar of the globe and region views at small and portrait windows: every button, the kind of
// view, the download counter, the height legend, the one-finger control, the clock and the
// data-source line stay on the screen and clear of one another; the one-finger control and the
// legend keep a legible size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GlobeViewWalk.h"
#include "content/GlobeContent.h"
#include "platform/scene/Node.h"
#include "support/CaseName.h"
#include "support/ClickThrough.h"
#include "support/MainScene.h"

namespace kst::test {
namespace {

constexpr std::string_view kBar = "Root/CanvasInGameMenu/UI_InGameMenu/";

// What shows in the views, by path below the bar (or from the root).
std::vector<std::string> ViewWidgets() {
  std::vector<std::string> paths;
  for (const char* name :
       {"ButtonMainMenu", "DisplayAppLevel", "DisplayDownload", "ButtonPosition", "ButtonShare",
        "UI_PanelGlobeMapSelectionSymbol", "ButtonOptions", "UISymbolGoogleMaps",
        "TileCurvedSwitcherPanel", "HeightGradientDisplay", "TimeDisplay"})
    paths.push_back(std::string(kBar) + name);
  paths.push_back("Root/CanvasInGameMenu/TextCopyright");
  paths.push_back("Root/CanvasTileView/PanelOneFingerControl");
  return paths;
}

struct BarCase {
  const char* name;
  int width, height;
  bool region;  // a 3D region (Sicily) instead of the globe view
};

constexpr BarCase kBarCases[] = {
    {"GlobeAt640x360", 640, 360, false},   {"GlobeAt800x600", 800, 600, false},
    {"GlobeAt720x1280", 720, 1280, false}, {"GlobeAt1280x720", 1280, 720, false},
    {"RegionAt640x360", 640, 360, true},   {"RegionAt800x600", 800, 600, true},
    {"RegionAt720x1280", 720, 1280, true}, {"RegionAt1280x720", 1280, 720, true},
};

class ViewBarLayoutWalk : public ::testing::TestWithParam<BarCase> {};

// The height legend's labels (beside the legend, outside its rectangle).
std::vector<std::string> LegendLabels(const ClickThrough& ui) {
  const std::string lines = std::string(kBar) + "HeightGradientDisplay/Legend/Lines";
  std::vector<std::string> labels;
  if (const Node* group = ui.Find(lines))
    for (const auto& line : group->children())
      if (line->activeSelf()) labels.push_back(lines + "/" + line->name() + "/Label");
  return labels;
}

// The one-finger control's buttons and the height legend's labels keep their full size on every
// screen (a low one lays them out anew instead of shrinking them), and the labels stand apart.
void ExpectLegible(const ClickThrough& ui) {
  constexpr std::string_view kControl = "Root/CanvasTileView/PanelOneFingerControl/";
  for (const char* button :
       {"OneFingerControlMove", "OneFingerControlRotate", "ButtonZoomIn", "ButtonZoomOut"}) {
    const auto box = ui.BoxOf(std::string(kControl) + button);
    ASSERT_TRUE(box) << button;
    EXPECT_NEAR(box->right - box->left, 50, 0.5f) << *box;
    EXPECT_NEAR(box->top - box->bottom, 50, 0.5f) << *box;
  }
  const std::vector<std::string> labels = LegendLabels(ui);
  EXPECT_GE(labels.size(), 3u) << "the legend names at least three heights";
  for (const std::string& label : labels) {
    const auto box = ui.BoxOf(label);
    ASSERT_TRUE(box) << label;
    EXPECT_NEAR(box->top - box->bottom, 18, 0.5f) << *box;
  }
  EXPECT_TRUE(ui.Apart(labels));
}

TEST_P(ViewBarLayoutWalk, EverythingOfTheViewIsOnTheScreenAndApart) {
  const BarCase& c = GetParam();
  if (c.region && !GlobeContent::Available())
    GTEST_SKIP() << "the built content is missing (scripts/content.sh)";
  MainScene scene;
  ClickThrough ui(scene);
  ui.SetScreen(c.width, c.height);
  ASSERT_TRUE(scene.LoadAndStartUp());
  ASSERT_TRUE(OpenViewFromMenu(scene, ui,
                               c.region ? std::vector<std::string>{"SlideViewMainMenu/TabTileDemo",
                                                                   "GroupTileViewer/Selection",
                                                                   "SlideViewTileMenu/"
                                                                   "ButtonLoadTileDemo1"}
                                        : std::vector<std::string>{"ButtonGlobe"}));
  scene.Step(10);

  const std::vector<std::string> widgets = ViewWidgets();
  int shown = 0;
  for (const std::string& path : widgets) {
    if (!ui.Shown(path)) continue;
    ++shown;
    EXPECT_TRUE(ui.OnScreen(path));
  }
  EXPECT_GE(shown, c.region ? 9 : 6) << "the view's widgets show";
  EXPECT_TRUE(ui.Apart(widgets));
  if (c.region) ExpectLegible(ui);

  // The view's options (with the user's markers beside the globe's) stay clear of the bar's two
  // rows, the height legend and the one-finger control.
  ASSERT_TRUE(ui.Tap(std::string(kBar) + "ButtonOptions"));
  std::vector<std::string> withOptions = widgets;
  if (c.region) {
    for (const std::string& label : LegendLabels(ui)) withOptions.push_back(label);
    withOptions.push_back("Root/CanvasInGameMenu/MenuOptionsTiles");
  } else {
    withOptions.push_back("Root/CanvasInGameMenu/MenuOptions");
    withOptions.push_back("Root/CanvasInGameMenu/MenuOptions/UserData");
  }
  EXPECT_TRUE(ui.Shown(withOptions.back()));
  EXPECT_TRUE(ui.OnScreen(withOptions.back()));
  EXPECT_TRUE(ui.Apart(withOptions));
}

INSTANTIATE_TEST_SUITE_P(Windows, ViewBarLayoutWalk, ::testing::ValuesIn(kBarCases), CaseName());

}  // namespace
}  // namespace kst::test
