#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/GlobeContent.h"
#include "core/ApplicationData.h"
#include "support/ClickThrough.h"
#include "support/MainScene.h"

namespace kst::test {

// The real main scene at 1280 × 720, started up, and the globe view entered by its button in the
// main menu, as a person opens it.
class GlobeViewWalk : public ::testing::Test {
 protected:
  static constexpr const char* kGlobeButton =
      "Root/CanvasMainMenu/PanelMainMenu/MainMenuContent/ButtonGlobe";

  void SetUp() override {
    ui.SetScreen(1280, 720);
    ASSERT_TRUE(scene.LoadAndStartUp());
    ASSERT_TRUE(ui.Tap(kGlobeButton));
    ASSERT_TRUE(ui.InGlobeView());
    ado = ApplicationData::GetADO();
  }

  MainScene scene;
  ClickThrough ui{scene};
  ApplicationData* ado = nullptr;
};

// The real main scene at 1280 × 720 with the built content (skipped without it), started up in
// the main menu.
class ContentMenuWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!GlobeContent::Available())
      GTEST_SKIP() << "the built content is missing (scripts/content.sh)";
    ui.SetScreen(1280, 720);
    ASSERT_TRUE(scene.LoadAndStartUp());
    ado = ApplicationData::GetADO();
  }

  MainScene scene;
  ClickThrough ui{scene};
  ApplicationData* ado = nullptr;
};

// Taps the main menu's buttons at `taps` (paths below the menu's content panel) in turn, then runs
// until the view they open shows and nothing loads any more.
inline ::testing::AssertionResult OpenViewFromMenu(MainScene& scene, ClickThrough& ui,
                                                   const std::vector<std::string>& taps) {
  for (const std::string& tap : taps)
    if (auto tapped = ui.Tap("Root/CanvasMainMenu/PanelMainMenu/MainMenuContent/" + tap); !tapped)
      return tapped;
  if (!scene.RunUntil([&] {
        return ui.InGlobeView() && !ui.Shown("Root/CanvasLoadingScreen/LoadingScreenPanel");
      }))
    return ::testing::AssertionFailure() << ui.InGlobeView().message();
  return ::testing::AssertionSuccess();
}

}  // namespace kst::test
