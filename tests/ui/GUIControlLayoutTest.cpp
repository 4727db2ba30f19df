// The interface controller's per-frame layout: the main-menu panel by orientation, the phone and
// editor rules for the symbol line, the tile options and the menu width, the download counter.
#include <array>

#include <gtest/gtest.h>

#include "core/ApplicationData.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/CaseName.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

// Loading runs no frame, so a test can set the screen, platform and switches first and then step
// once to have them laid out.
class GUIControlLayout : public ::testing::Test {
 protected:
  GUIControlLayout() { scene.Load(); }
  // The screen size is shared by the whole process, so it goes back to 1280 × 720 for the tests
  // that follow.
  ~GUIControlLayout() override { Screen::SetSize(1280, 720); }

  // The screen (window and environment) becomes width × height pixels.
  void UseScreen(int width, int height) {
    Screen::SetSize(width, height);
    scene.environment().SetScreenSize(width, height);
    Environment::SetCurrent(scene.environment());
  }
  void UsePlatform(RuntimePlatform platform) {
    scene.environment().SetPlatform(platform);
    Environment::SetCurrent(scene.environment());
  }

  GUIControl& gc() { return *ApplicationData::GetADO()->GetComponent<GUIControl>(); }
  RectTransform& Rect(const Ref<Node>& node) { return *node->GetComponent<RectTransform>(); }

  // Checks that the widget hangs from the top edge of its parent, `inset` below it, `height` tall.
  static void ExpectFromTop(RectTransform& rect, float inset, float height) {
    // With both anchors on the parent's top edge, the upper offset is the distance from that edge
    // and counts downwards as negative: an inset of 50 reads as -50.
    EXPECT_FLOAT_EQ(rect.anchorMin().y, 1);
    EXPECT_FLOAT_EQ(rect.anchorMax().y, 1);
    EXPECT_FLOAT_EQ(rect.offsetMax().y, -inset);
    EXPECT_FLOAT_EQ(rect.rect().height, height);
  }

  MainScene scene;
};

TEST_F(GUIControlLayout, TheMainMenuMovesFromTheBottomToTheRightEdgeWhenThePhoneTurns) {
  UseScreen(720, 1280);
  scene.Step();
  RectTransform& panel = *gc().UI_PanelMainMenu;
  std::array<Vec3, 4> corners = panel.GetWorldCorners();
  // At the bottom edge, 450 high and raised by 50 (the anchored position adds half a pixel).
  EXPECT_NEAR(corners[0].y, 50, 1e-3f);
  // Corner 0 is the lower left, 1 the upper left and 2 the upper right: 50 + 450 = 500.
  EXPECT_NEAR(corners[1].y, 500, 1e-3f);
  // Opposite corners average to the centre, 720 / 2 plus the half pixel.
  EXPECT_NEAR((corners[0].x + corners[2].x) / 2, 360.5f, 1e-3f);
  EXPECT_FLOAT_EQ(panel.node()->localPosition().z, 0);

  // The same scene is turned without loading it again, so anything left over from the portrait
  // placement would show.
  UseScreen(1280, 720);
  scene.Step();
  corners = panel.GetWorldCorners();
  // At the right edge, 400 wide, centred in height, moved 50 to the left.
  EXPECT_NEAR(corners[2].x, 1280 + 0.5f - 50, 1e-3f);
  EXPECT_NEAR(corners[2].x - corners[0].x, 400, 1e-3f);
  EXPECT_NEAR((corners[0].y + corners[1].y) / 2, 360, 1e-3f);
  EXPECT_EQ(panel.pivot(), Vec2(1, 0.5f));
  EXPECT_EQ(panel.anchorMin(), Vec2(1, 0.5f));
  EXPECT_EQ(panel.anchorMax(), Vec2(1, 0.5f));

  // Placed anew every frame: the 50 units never add up.
  scene.Step(3);
  // Still 1280 + 0.5 - 50; if the shift added up, three more frames would have brought it to
  // 1080.5.
  EXPECT_NEAR(panel.GetWorldCorners()[2].x, 1230.5f, 1e-3f);
}

struct EditorCase {
  const char* name;
  int width;
  int height;
  bool landscapeSwitch;  // Test_Landscape
  bool notch;
  // Expected distances below the parent's top edge: a notch moves the symbol line from 0 to 50 and
  // the tile options from 65 to 110.
  float symbolLineInset;
  float optionsTilesInset;
};

constexpr EditorCase kEditorCases[] = {
    {"notched_2160x1000", 2160, 1000, false, true, 50, 110},
    {"wide_1920x1080", 1920, 1080, false, false, 0, 65},
    {"ratio_2_2_is_no_notch", 2200, 1000, false, false, 0, 65},
    {"portrait_1000x2160_notched", 1000, 2160, false, true, 50, 110},
};

class EditorLayout : public GUIControlLayout, public ::testing::WithParamInterface<EditorCase> {};

TEST_P(EditorLayout, TreatsALongScreenAsANotchedPhone) {
  const EditorCase& c = GetParam();
  UsePlatform(RuntimePlatform::WindowsEditor);
  UseScreen(c.width, c.height);
  gc().Test_Landscape = c.landscapeSwitch;
  scene.Step();
  // The frame itself sets this flag from the screen's shape; the test never writes it.
  EXPECT_EQ(gc().Test_Notch, c.notch);
  ExpectFromTop(Rect(gc().UISymbolLine), c.symbolLineInset, 50);
  ExpectFromTop(Rect(gc().MenuOptionsTiles), c.optionsTilesInset, 500);
}

INSTANTIATE_TEST_SUITE_P(Screens, EditorLayout, ::testing::ValuesIn(kEditorCases),
                         test::CaseName());

TEST_F(GUIControlLayout, TheEditorsLandscapeSwitchWidensTheMenuInstead) {
  UsePlatform(RuntimePlatform::WindowsEditor);
  UseScreen(2160, 1000);
  // Read before the frame, to compare with afterwards. Without the switch, this screen would put
  // the tile options at 110, as the first editor case shows.
  const float tilesInset = -Rect(gc().MenuOptionsTiles).offsetMax().y;
  gc().Test_Landscape = true;
  scene.Step();
  EXPECT_TRUE(gc().Test_Notch);
  EXPECT_FLOAT_EQ(gc().MainMenuRectTransform->rect().width, 900);
  EXPECT_FLOAT_EQ(-Rect(gc().MenuOptionsTiles).offsetMax().y, tilesInset);
}

TEST_F(GUIControlLayout, PhonesSizeTheMenuByOrientationAndNeverSimulateANotch) {
  UsePlatform(RuntimePlatform::Android);
  UseScreen(1000, 2160);
  // Set beforehand, so that finding it false afterwards proves that the frame cleared it.
  gc().Test_Notch = true;
  scene.Step();
  EXPECT_FALSE(gc().Test_Notch);
  EXPECT_FLOAT_EQ(gc().MainMenuRectTransform->rect().width, 500);
  // The editor treats this same 1000 × 2160 screen as notched and uses 50 and 110; a phone keeps
  // the plain 0 and 65.
  ExpectFromTop(Rect(gc().UISymbolLine), 0, 50);
  ExpectFromTop(Rect(gc().MenuOptionsTiles), 65, 500);

  UseScreen(2160, 1000);
  scene.Step();
  EXPECT_FLOAT_EQ(gc().MainMenuRectTransform->rect().width, 900);
}

TEST_F(GUIControlLayout, TheDesktopLeavesTheRowsAlone) {
  UseScreen(2160, 1000);
  RectTransform& tiles = Rect(gc().MenuOptionsTiles);
  const Vec2 before = tiles.offsetMax();
  // Both the flag and the screen's shape ask for the notch layout here, yet on the desktop the row
  // must not move and the flag must stay as it was set.
  gc().Test_Notch = true;
  scene.Step();
  EXPECT_EQ(tiles.offsetMax(), before);
  EXPECT_TRUE(gc().Test_Notch);
}

TEST_F(GUIControlLayout, TheDownloadCounterShowsTheOutstandingTileLoads) {
  gc().DisplayDownloadCounter = 3;
  scene.Step();
  EXPECT_EQ(gc().DisplayDownloadText->text, "3");
  // A count below zero is shown as it is, not held at 0.
  gc().DisplayDownloadCounter = -1;
  scene.Step();
  EXPECT_EQ(gc().DisplayDownloadText->text, "-1");
}

}  // namespace
}  // namespace kst::test
