// The options menu's section for the user's own markers, as a person finds and fills it: where it
// sits at the two screen sizes of the pictures and the window, typing into its fields and pasting
// a list with Ctrl+V. (What its buttons do: UserMarkerWalkTest.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ApplicationData.h"
#include "platform/scene/Node.h"
#include "platform/ui/InputField.h"
#include "support/CaseName.h"
#include "support/ClickThrough.h"
#include "support/MainScene.h"
#include "support/UserDataPaths.h"

namespace kst::test {
namespace {

constexpr const char* kButtonGlobe =
    "Root/CanvasMainMenu/PanelMainMenu/MainMenuContent/ButtonGlobe";
constexpr const char* kButtonOptions = "Root/CanvasInGameMenu/UI_InGameMenu/ButtonOptions";
constexpr const char* kUserData = "Root/CanvasInGameMenu/MenuOptions/UserData";
constexpr const char* kTextField = "Root/CanvasInGameMenu/MenuOptions/UserData/GPSDataFromUser";
constexpr const char* kUrlField = "Root/CanvasInGameMenu/MenuOptions/UserData/GPSDataFromUserURL";
constexpr const char* kDisasters = "Root/CanvasInGameMenu/MenuOptions/OptionsToggleDisasters";

struct ScreenCase {
  const char* name;
  int width, height;
};

class UserDataLayoutWalk : public ::testing::TestWithParam<ScreenCase> {
 protected:
  void SetUp() override {
    ui.SetScreen(GetParam().width, GetParam().height);
    scene.Load();
    ASSERT_TRUE(scene.StartUp());
    ASSERT_TRUE(ui.Tap(kButtonGlobe));
    ASSERT_TRUE(ui.InGlobeView());
    ASSERT_TRUE(ui.Tap(kButtonOptions));
  }
  InputField* Field(const char* path) {
    Node* node = ui.Find(path);
    return node ? node->GetComponent<InputField>() : nullptr;
  }
  MainScene scene;
  ClickThrough ui{scene};
};

TEST_P(UserDataLayoutWalk, TheSectionShowsBesideTheOptionsWholeAndUncrowded) {
  EXPECT_TRUE(ui.Shown(kUserData));
  EXPECT_TRUE(ui.OnScreen(kUserData));
  EXPECT_TRUE(ui.ChildrenApart(kUserData));
  EXPECT_TRUE(ui.Apart({kUserData, "Root/CanvasInGameMenu/MenuOptions/OptionsToggleAir", kDisasters,
                        "Root/CanvasInGameMenu/MenuOptions/ButtonSave"}));
  // The feed's state has a place of its own in the disasters row, clear of the toggle's label.
  EXPECT_TRUE(
      ui.Apart({std::string(kDisasters) + "/Label", std::string(kDisasters) + "/DisasterFeedStatus",
                std::string(kDisasters) + "/Background"}));
  // Every button's label is the localised text, not an id.
  EXPECT_TRUE(ui.NoneUntranslated());
  // Closing the options closes the section with them.
  ASSERT_TRUE(ui.Tap(kButtonOptions));
  EXPECT_TRUE(ui.NotShown(kUserData));
}

TEST_P(UserDataLayoutWalk, TypedAndPastedTextGoesIntoTheTappedField) {
  InputField* text = Field(kTextField);
  InputField* url = Field(kUrlField);
  ASSERT_TRUE(text && url);
  ASSERT_TRUE(ui.Tap(kTextField));
  ui.Type("0;0;Typed;;;TYPE_CITY");
  // A pasted list keeps its lines (and its carriage returns until an import turns them into
  // plain line feeds); the field keeps the keyboard for more.
  ui.Paste("\r\n1;2;Pasted;a;b;TYPE_SIGN\r\n3;4;Second;;;TYPE_SIGNSAT\r\n");
  EXPECT_EQ(text->text(),
            "0;0;Typed;;;TYPE_CITY\r\n1;2;Pasted;a;b;TYPE_SIGN\r\n3;4;Second;;;TYPE_SIGNSAT\r\n");
  EXPECT_TRUE(text->isFocused());
  // A tap on the address field moves the keyboard there; a pasted address ends at its line.
  ASSERT_TRUE(ui.Tap(kUrlField));
  EXPECT_FALSE(text->isFocused());
  ui.Paste("http://127.0.0.1:1/markers.txt\nnot part of it");
  EXPECT_EQ(url->text(), "http://127.0.0.1:1/markers.txt");
  EXPECT_FALSE(url->isFocused());
}

INSTANTIATE_TEST_SUITE_P(Screens, UserDataLayoutWalk,
                         ::testing::Values(ScreenCase{"Window1280x720", 1280, 720},
                                           ScreenCase{"Pictures960x540", 960, 540}),
                         CaseName());

}  // namespace
}  // namespace kst::test
