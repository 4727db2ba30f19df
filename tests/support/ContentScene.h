#pragma once

#include <gtest/gtest.h>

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
    ui.SetScreen(1280, 720);
    ASSERT_TRUE(scene.LoadAndStartUp());
    ado = ApplicationData::GetADO();
    gc = ado->gc.get();
  }
  // False where SetUp skipped the test or failed; a derived SetUp goes on only where it is true.
  bool Started() const { return ado && !this->IsSkipped() && !this->HasFatalFailure(); }

  MainScene scene;
  ClickThrough ui{scene};
  ApplicationData* ado = nullptr;
  GUIControl* gc = nullptr;
};

}  // namespace kst::test
