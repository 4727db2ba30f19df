// The interface controller reports the platform to the analytics sink once per run.
#include <gtest/gtest.h>

#include "core/ApplicationData.h"
#include "platform/device/MemoryAnalyticsSink.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

// Runs the main scene with an in-memory analytics sink and counts the "Platform" events that
// arrive. The fixture makes its sink current before a test loads the scene and withdraws it before
// the members are destroyed. Each test sets the platform or the sink's state first, then loads,
// steps some frames and reads Reports.
class PlatformReport : public ::testing::Test {
 protected:
  PlatformReport() { AnalyticsSink::SetCurrent(&sink); }
  ~PlatformReport() override { AnalyticsSink::SetCurrent(nullptr); }

  std::vector<MemoryAnalyticsSink::Event> Reports() const {
    std::vector<MemoryAnalyticsSink::Event> reports;
    for (const auto& e : sink.events())
      if (e.name == "Platform") reports.push_back(e);
    return reports;
  }

  // Declared before the scene, so it is destroyed after it.
  MemoryAnalyticsSink sink;
  MainScene scene;
};

TEST_F(PlatformReport, GoesOutOnceWithThePlatformsName) {
  scene.environment().SetPlatform(RuntimePlatform::Android);
  scene.Load();
  scene.Step(5);
  const MemoryAnalyticsSink::Event expected{
      "Platform", MemoryAnalyticsSink::EventData{{"PlatformName", "Android"}}};
  EXPECT_EQ(Reports(), std::vector{expected});
}

TEST_F(PlatformReport, WaitsUntilAnalyticsAreOn) {
  // Analytics must be off before the scene loads, or the first frames could already send the
  // report.
  sink.SetEnabled(false);
  scene.Load();
  scene.Step(3);
  EXPECT_TRUE(Reports().empty());
  sink.SetEnabled(true);
  scene.Step(3);
  ASSERT_EQ(Reports().size(), 1u);
  // No platform was set in this test, so this is the scene environment's default name.
  EXPECT_EQ(Reports()[0].data->at("PlatformName"), "LinuxPlayer");
}

TEST_F(PlatformReport, TheEditorSendsNothingAndDoesNotTryAgain) {
  scene.environment().SetPlatform(RuntimePlatform::WindowsEditor);
  scene.Load();
  scene.Step(2);
  EXPECT_TRUE(Reports().empty());
  // Had the report not counted as made, it would go out once the platform changed.
  scene.environment().SetPlatform(RuntimePlatform::Linux);
  Environment::SetCurrent(scene.environment());
  scene.Step(2);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace kst::test
