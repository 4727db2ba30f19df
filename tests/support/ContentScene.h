#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "content/GlobeContent.h"
#include "core/ApplicationData.h"
#include "support/ClickThrough.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"

namespace kst::test {

// Runs until a 3D region is open: its tile manager has taken the camera over and no download
// runs any more. False when it never is.
bool RegionOpen(MainScene& scene);

// Opens a region by its command ("LoadTileDemo1": Sicily) as the main menu's buttons send it,
// and runs until it is open.
::testing::AssertionResult OpenRegion(MainScene& scene, std::string_view command);

// A test over the real main scene and the built content: skipped where the content is not built
// (scripts/content.sh), otherwise the scene started up at 1280 × 720 in the main menu. `Base` is
// ::testing::Test or a ::testing::TestWithParam of the test's cases.
template <class Base = ::testing::Test>
class ContentScene : public Base {
 protected:
  void SetUp() override {
    if (!GlobeContent::Available())
      GTEST_SKIP() << "the built content is missing (scripts/content.sh)";
    BeforeLoad();
    ui.SetScreen(1280, 720);
    ASSERT_TRUE(scene.LoadAndStartUp());
    ado = ApplicationData::GetADO();
    gc = ado->gc.get();
  }
  // Runs before the scene loads (a server to set up, settings to write).
  virtual void BeforeLoad() {}
  // Opens Sicily from the main menu's list of regions, as a person does (the list stays open
  // when the region is left), and runs until it is open.
  ::testing::AssertionResult OpenSicilyFromTheMenu() {
    const std::string menu = "Root/CanvasMainMenu/PanelMainMenu/MainMenuContent/";
    const std::string sicily = menu + "SlideViewTileMenu/ButtonLoadTileDemo1";
    if (!ui.Shown(sicily))
      for (const char* tap : {"SlideViewMainMenu/TabTileDemo", "GroupTileViewer/Selection"})
        if (auto tapped = ui.Tap(menu + tap); !tapped) return tapped;
    if (auto tapped = ui.Tap(sicily); !tapped) return tapped;
    if (!RegionOpen(scene)) return ::testing::AssertionFailure() << "Sicily never opened";
    return ::testing::AssertionSuccess();
  }
  // False where SetUp skipped the test or failed; a derived SetUp goes on only where it is true.
  bool Started() const { return ado && !this->IsSkipped() && !this->HasFatalFailure(); }

  MainScene scene;
  ClickThrough ui{scene};
  ApplicationData* ado = nullptr;
  GUIControl* gc = nullptr;
};

}  // namespace kst::test
