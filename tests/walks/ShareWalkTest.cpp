// Walks to the globe view's Share button and taps it, as a person does.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ApplicationData.h"
#include "platform/device/RecordingShareSheet.h"
#include "platform/ui/Text.h"
#include "support/ClickThrough.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

constexpr const char* kGlobeButton =
    "Root/CanvasMainMenu/PanelMainMenu/MainMenuContent/ButtonGlobe";
constexpr const char* kShareButton = "Root/CanvasInGameMenu/UI_InGameMenu/ButtonShare";
constexpr const char* kNotice = "Root/CanvasInGameMenu/ScreenshotNotice";

class ShareWalk : public ::testing::Test {
 protected:
  ShareWalk() { ShareSheet::SetCurrent(&sheet); }
  ~ShareWalk() override { ShareSheet::SetCurrent(nullptr); }
  void SetUp() override {
    ui.SetScreen(1280, 720);
    scene.Load();
    ASSERT_TRUE(scene.StartUp());
  }

  RecordingShareSheet sheet;
  MainScene scene;
  ClickThrough ui{scene};
};

TEST_F(ShareWalk, TheShareButtonSavesThePictureSharesItAndSaysWhere) {
  EXPECT_TRUE(ui.NotShown(kShareButton));  // not in the main menu
  ASSERT_TRUE(ui.Tap(kGlobeButton, 5));
  ASSERT_TRUE(ui.InGlobeView());
  EXPECT_TRUE(ui.NotShown(kNotice));
  ASSERT_TRUE(ui.Tap(kShareButton));
  ASSERT_EQ(sheet.requests().size(), 1u);
  const std::string& file = sheet.requests()[0].filePath;
  EXPECT_EQ(std::filesystem::path(file).filename(), "Kestrane_ScreenShot.png");
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(ui.Shown(kNotice));
  EXPECT_TRUE(ui.OnScreen(kNotice));
  const GUIControl& gc = *ApplicationData::GetADO()->gc;
  EXPECT_EQ(gc.ScreenshotNotice->text, "Picture saved: " + file);
  // The view is back as it was: the bar takes taps again.
  EXPECT_TRUE(ui.InGlobeView());
  EXPECT_TRUE(ui.Tap(kShareButton));
  EXPECT_EQ(sheet.requests().size(), 2u);
}

}  // namespace
}  // namespace kst::test
