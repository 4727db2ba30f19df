// Escape as a person presses it: one step back each time. In a view the open panel closes first,
// then the view returns to the main menu; in the main menu the first press shows the quit hint and
// only a second one while it shows ends the program.
#include <gtest/gtest.h>

#include "core/ApplicationData.h"
#include "support/ClickThrough.h"
#include "support/MainScene.h"

namespace kst::test {
namespace {

constexpr const char* kQuitHint = "Root/CanvasMainMenu/QuitHint";
constexpr const char* kGlobeButton =
    "Root/CanvasMainMenu/PanelMainMenu/MainMenuContent/ButtonGlobe";
constexpr const char* kOptions = "Root/CanvasInGameMenu/UI_InGameMenu/ButtonOptions";
constexpr const char* kOptionsMenu = "Root/CanvasInGameMenu/MenuOptions";

class EscapeWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    ui.SetScreen(1280, 720);
    ASSERT_TRUE(scene.LoadAndStartUp());
  }
  MainScene scene;
  ClickThrough ui{scene};
};

TEST_F(EscapeWalk, InTheMainMenuTheFirstPressWarnsAndTheSecondEnds) {
  EXPECT_TRUE(ui.NotShown(kQuitHint));
  EXPECT_FALSE(ui.PressEscape());
  EXPECT_TRUE(ui.Shown(kQuitHint));
  EXPECT_TRUE(ui.OnScreen(kQuitHint));
  EXPECT_TRUE(ui.NoneUntranslated());
  EXPECT_TRUE(ui.PressEscape());
}

TEST_F(EscapeWalk, TheHintGoesAfterThreeSecondsAndTheNextPressWarnsAgain) {
  EXPECT_FALSE(ui.PressEscape());
  scene.Step(100);  // 3.3 s
  EXPECT_TRUE(ui.NotShown(kQuitHint));
  EXPECT_FALSE(ui.PressEscape());
  EXPECT_TRUE(ui.Shown(kQuitHint));
}

TEST_F(EscapeWalk, InTheGlobeViewTheOptionsCloseFirstThenTheMainMenuComes) {
  ASSERT_TRUE(ui.Tap(kGlobeButton));
  ASSERT_TRUE(ui.Tap(kOptions));
  ASSERT_TRUE(ui.Shown(kOptionsMenu));
  EXPECT_FALSE(ui.PressEscape());
  EXPECT_TRUE(ui.NotShown(kOptionsMenu));
  EXPECT_TRUE(ui.InGlobeView());
  EXPECT_FALSE(ui.PressEscape());
  EXPECT_TRUE(ui.InMainMenu());
  EXPECT_TRUE(ui.NotShown(kQuitHint)) << "leaving a view is no first press in the main menu";
}

}  // namespace
}  // namespace kst::test
