// The loading display of the interface controller's per-frame routine while the scene loader
// fetches a region from a content server on 127.0.0.1: the progress line of the downloads in
// flight (each written in turn, so the last one listed stays), the cache-size label once the
// bundles are in the cache, and the abort button after a download that failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ApplicationData.h"
#include "core/AssetBundleManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Text.h"
#include "support/CaseName.h"
#include "support/MainScene.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBundleFolder = "/_assetbundles/globe2019/Linux/";

// Two regions, each with a dependency; by name the dependency of "loader_alpha" is listed before
// it and that of "loader_beta" after it. Every bundle carries some 64 KB of barely compressible
// text, so that the cache's size shows in the label and every bundle is larger than the
// 1000-byte bodies that the tests stall on (a body beyond the size the manifest lists would be
// cut off at once).
constexpr const char* kDescription = R"({
  "platform": "Linux",
  "bundles": [
    {"name": "alpha_shared", "assets": [{"file": "pad.txt", "kind": "text", "name": "pad"}]},
    {"name": "loader_alpha", "dependencies": ["alpha_shared"],
     "assets": [{"file": "LOWRES_Alpha.json", "kind": "scene", "name": "LOWRES_Alpha"},
                {"file": "pad.txt", "kind": "text", "name": "pad"}]},
    {"name": "shared_beta", "assets": [{"file": "pad.txt", "kind": "text", "name": "pad"}]},
    {"name": "loader_beta", "dependencies": ["shared_beta"],
     "assets": [{"file": "LOWRES_Beta.json", "kind": "scene", "name": "LOWRES_Beta"},
                {"file": "pad.txt", "kind": "text", "name": "pad"}]}
  ]
})";

std::string EnglishText(const std::string& id) {
  std::ifstream in(std::string(KST_SOURCE_CONTENT_DIR) + "/localization/en.json");
  return nlohmann::json::parse(in)[id].get<std::string>();
}

std::string HexNoise(size_t length) {
  std::mt19937 random(11);
  std::string text(length, '0');
  for (char& c : text) c = "0123456789abcdef"[random() % 16];
  return text;
}

class LoadingDownloads : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    const fs::path sources = content_.path() / "sources";
    fs::create_directories(sources);
    std::ofstream(sources / "bundles.json") << kDescription;
    std::ofstream(sources / "pad.txt") << HexNoise(64 * 1024);
    std::ofstream(sources / "LOWRES_Alpha.json") << R"({"nodes": [{"name": "Camera"}]})";
    std::ofstream(sources / "LOWRES_Beta.json") << R"({"nodes": [{"name": "Camera"}]})";
    std::string error;
    server_ = scene_.ServeBundles(sources / "bundles.json", error);
    ASSERT_NE(server_, nullptr) << error;
    // The language files that the build wrote, so that texts come in English.
    scene_.environment().SetStreamingAssetsPath(std::string(KST_BUILD_CONTENT_DIR) +
                                                "/StreamingAssets");
    ASSERT_TRUE(scene_.LoadAndStartUp());
    ado_ = ApplicationData::GetADO();
    gc_ = ado_->gc.get();
    ASSERT_TRUE(ado_->CanReachServer) << ado_->m_ServerResult;
  }
  void TearDown() override { Log::SetEcho(true); }

  bool RunUntil(const std::function<bool()>& condition) { return scene_.RunUntil(condition); }
  // The bundle's download sends `sent` of 1000 bytes and then stalls until the server stops.
  void Stall(const std::string& bundle, size_t sent) {
    server_->SetRoute(kBundleFolder + bundle,
                      {200, std::string(1000, 'x'), TestHttpServer::Behaviour::Stall, sent});
  }
  TaskHandle LoadRegion(const std::string& bundle, const std::string& scene) {
    return gc_->StartTask(ado_->LoadLevel(bundle, scene));
  }
  static std::vector<std::string> InFlight() {
    std::vector<std::string> names;
    for (const auto& entry : AssetBundleManager::m_DownloadingWWWs) names.push_back(entry.first);
    return names;
  }
  std::string ProgressLine() const { return gc_->LoadingTEMP->text; }

  TempDir content_;
  MainScene scene_;
  TestHttpServer* server_ = nullptr;
  ApplicationData* ado_ = nullptr;
  GUIControl* gc_ = nullptr;
};

struct ProgressCase {
  const char* name;
  const char* bundle;
  const char* scene;
  std::map<std::string, size_t> stalled;  // bundle → bytes of 1000 sent before the stall
  std::vector<std::string> inFlight;      // the downloads then listed, in order
  const char* line;
};

class LoadingProgress : public LoadingDownloads,
                        public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(LoadingProgress, ShowsTheLastDownloadListedWithItsProgress) {
  const ProgressCase& c = GetParam();
  for (const auto& [bundle, sent] : c.stalled) Stall(bundle, sent);
  LoadRegion(c.bundle, c.scene);
  EXPECT_TRUE(gc_->m_DownloadRunning);
  ASSERT_TRUE(RunUntil([&] { return ProgressLine() == c.line; }))
      << "the line reads \"" << ProgressLine() << "\"";
  EXPECT_EQ(InFlight(), c.inFlight);
  // It stays while nothing moves.
  scene_.Step(3);
  EXPECT_EQ(ProgressLine(), c.line);
  EXPECT_TRUE(gc_->LoadingScreenPanel->activeSelf());
  EXPECT_FALSE(gc_->LoadingScreenAbortButton->activeSelf());
  EXPECT_EQ(Log::ErrorLines(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Downloads, LoadingProgress,
    ::testing::Values(ProgressCase{"TheRegionsBundleListedAfterItsDependency",
                                   "loader_alpha",
                                   "LOWRES_Alpha",
                                   {{"alpha_shared", 250}, {"loader_alpha", 425}},
                                   {"alpha_shared", "loader_alpha"},
                                   "loader_alpha: 42.5%"},
                      ProgressCase{"TheDependencyListedAfterTheRegionsBundle",
                                   "loader_beta",
                                   "LOWRES_Beta",
                                   {{"loader_beta", 600}, {"shared_beta", 100}},
                                   {"loader_beta", "shared_beta"},
                                   "shared_beta: 10.0%"},
                      // The dependency arrives whole; the line goes on with the download left.
                      ProgressCase{"OnlyTheDownloadStillInFlight",
                                   "loader_beta",
                                   "LOWRES_Beta",
                                   {{"loader_beta", 600}},
                                   {"loader_beta"},
                                   "loader_beta: 60.0%"}),
    test::CaseName());

TEST_F(LoadingDownloads, TheCacheLabelShowsTheDownloadedBundles) {
  Text* label = gc_->UI_ButtonCache->GetComponentInChildren<Text>();
  EXPECT_EQ(label->text, "Storage: 0.00 MB");
  TaskHandle task = LoadRegion("loader_beta", "LOWRES_Beta");
  ASSERT_TRUE(RunUntil([&] { return task->IsDone(); }));
  EXPECT_EQ(scene_.engine().activeScene().name(), "LOWRES_Beta");
  // The region shows as a view, without the main menu; back in the main menu, the routine of the
  // next frame reads the cache's new size.
  gc_->GUICommand("LoadMenu");
  scene_.Step();
  const std::string size = GUIControl::CacheSizeText(AssetBundleManager::Cache().occupiedBytes());
  EXPECT_NE(size, "0.00");
  EXPECT_EQ(label->text, "Storage: " + size + " MB");
  EXPECT_FALSE(gc_->LoadingScreenPanel->activeSelf());
}

struct FailureCase {
  const char* name;
  TestHttpServer::Route route;
  const char* logged;  // part of the error log line
};

class FailedDownload : public LoadingDownloads,
                       public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedDownload, OffersTheAbortButtonAndTheFailureText) {
  const FailureCase& c = GetParam();
  server_->SetRoute(std::string(kBundleFolder) + "loader_alpha", c.route);
  TaskHandle task = LoadRegion("loader_alpha", "LOWRES_Alpha");
  ASSERT_TRUE(RunUntil([&] { return task->IsDone(); }));
  scene_.Step();
  // The load stays "running" (there is no region to show); the panel says so and offers a way
  // out instead of a progress line that would never move.
  EXPECT_TRUE(gc_->m_DownloadRunning);
  EXPECT_TRUE(gc_->LoadingScreenPanel->activeSelf());
  EXPECT_TRUE(gc_->LoadingScreenAbortButton->activeSelf());
  EXPECT_EQ(ProgressLine(), EnglishText("APP_CANT_DOWNLOAD"));
  ASSERT_FALSE(Log::ErrorLines().empty());
  EXPECT_NE(Log::ErrorLines().front().find(c.logged), std::string::npos)
      << Log::ErrorLines().front();

  gc_->GUICommand("AbortDownload");
  scene_.Step();
  EXPECT_FALSE(gc_->LoadingScreenPanel->activeSelf());
  EXPECT_FALSE(gc_->LoadingScreenAbortButton->activeSelf());
  EXPECT_FALSE(gc_->m_DownloadFailed);
  EXPECT_TRUE(gc_->UI_MainMenu->activeSelf());

  // The next load starts with its progress again.
  Stall("loader_beta", 300);
  LoadRegion("loader_beta", "LOWRES_Beta");
  EXPECT_TRUE(RunUntil([&] { return ProgressLine() == "loader_beta: 30.0%"; }))
      << "the line reads \"" << ProgressLine() << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedDownload,
    ::testing::Values(FailureCase{"NotFound", {404, "not found\n"}, "404 Not Found"},
                      FailureCase{
                          "CutMidBody",
                          {200, std::string(1000, 'x'), TestHttpServer::Behaviour::CloseMidBody},
                          "Connection closed before the whole body arrived"}),
    test::CaseName());

}  // namespace
}  // namespace kst::test
