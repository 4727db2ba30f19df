#pragma once

#include <gtest/gtest.h>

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

}  // namespace kst::test
