// The loading display of the interface controller's per-frame routine.
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/ApplicationData.h"
#include "platform/ui/Text.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

std::string EnglishText(const std::string& id) {
  std::ifstream in(std::string(KST_SOURCE_CONTENT_DIR) + "/localization/en.json");
  return nlohmann::json::parse(in)[id].get<std::string>();
}

class LoadingDisplay : public ::testing::Test {
 protected:
  LoadingDisplay() {
    // The language files that the build wrote, so that texts come in English.
    scene.environment().SetStreamingAssetsPath(std::string(KST_BUILD_CONTENT_DIR) +
                                               "/StreamingAssets");
    scene.Load();
    scene.Step();
  }
  GUIControl& gc() { return *ApplicationData::GetADO()->GetComponent<GUIControl>(); }

  MainScene scene;
};

TEST_F(LoadingDisplay, AnUnreachableServerShowsTheAbortButtonAndTheFailureText) {
  ApplicationData& ado = *ApplicationData::GetADO();
  ado.CanReachServer = false;
  EXPECT_FALSE(gc().LoadingScreenAbortButton->activeSelf());
  // The scene loader shows the panel and sets the flag when a load starts.
  gc().LoadingScreenPanel->SetActive(true);
  gc().m_DownloadRunning = true;
  scene.Step();
  EXPECT_TRUE(gc().LoadingScreenAbortButton->activeSelf());
  EXPECT_EQ(gc().LoadingTEMP->text, EnglishText("APP_CANT_DOWNLOAD"));
  EXPECT_TRUE(gc().LoadingScreenPanel->activeSelf());

  // The load ends (or is aborted): the panel goes in the next frame.
  gc().m_DownloadRunning = false;
  scene.Step();
  EXPECT_FALSE(gc().LoadingScreenPanel->activeSelf());
}

TEST_F(LoadingDisplay, WithoutALoadNothingShows) {
  scene.Step(3);
  EXPECT_FALSE(gc().LoadingScreenPanel->activeSelf());
  EXPECT_FALSE(gc().LoadingScreenAbortButton->activeSelf());
  EXPECT_EQ(gc().LoadingTEMP->text, "");
}

}  // namespace
}  // namespace kst::test
