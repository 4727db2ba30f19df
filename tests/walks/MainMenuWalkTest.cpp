// Walks through the main menu as a person clicks it and checks what they see.
#include <gtest/gtest.h>

#include "support/ClickThrough.h"
#include "support/MainScene.h"

namespace kst::test {
namespace {

constexpr const char* kLanguageButton = "Root/CanvasMainMenu/UISymbolLine/ButtonLanguage";
constexpr const char* kLanguagePanel = "Root/CanvasMainMenu/PanelLanguageSelection";
constexpr const char* kGerman = "Root/CanvasMainMenu/PanelLanguageSelection/LanguageDE";

class MainMenuWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    ui.SetScreen(1280, 720);
    scene.Load();
    ASSERT_TRUE(scene.StartUp());
  }
  MainScene scene;
  ClickThrough ui{scene};
};

TEST_F(MainMenuWalk, TheLanguageButtonOpensTheLanguagePanel) {
  EXPECT_TRUE(ui.InMainMenu());
  EXPECT_FALSE(ui.InGlobeView());
  EXPECT_TRUE(ui.NotShown(kLanguagePanel));
  // A widget that is not shown can't be tapped.
  EXPECT_FALSE(ui.Tap(kGerman));
  EXPECT_TRUE(ui.Tap(kLanguageButton));
  EXPECT_TRUE(ui.Shown(kLanguagePanel));
  EXPECT_TRUE(ui.OnScreen(kLanguagePanel));
  EXPECT_TRUE(ui.ChildrenApart(kLanguagePanel));
  // The language panel's own labels are shown; its title reads in English.
  bool title = false;
  for (const ShownText& t : ui.ShownTexts())
    title |= t.path == std::string(kLanguagePanel) + "/Title" && t.text == "Language";
  EXPECT_TRUE(title);
  EXPECT_TRUE(ui.NoneUntranslated());
}

}  // namespace
}  // namespace kst::test
