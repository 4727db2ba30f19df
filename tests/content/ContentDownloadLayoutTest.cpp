// Content download in the real main scene: the widgets it switches, the cache-size labels and a
// test region opened from the build's own content folder, as the program runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/ApplicationData.h"
#include "core/AssetBundleManager.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/ContentHash.h"
#include "platform/core/Log.h"
#include "platform/device/MemoryAnalyticsSink.h"
#include "platform/net/FakeWebClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

class ContentDownloadProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    // The built language files, so that the labels show real texts.
    scene_.environment().SetStreamingAssetsPath(std::string(KST_BUILD_CONTENT_DIR) +
                                                "/StreamingAssets");
    scene_.Load();
    ASSERT_TRUE(scene_.StartUp());
    ado_ = ApplicationData::GetADO();
    gui_ = ado_->gc.get();
    ASSERT_NE(gui_, nullptr);
  }
  void TearDown() override { Log::SetEcho(true); }

  MainScene scene_;
  ApplicationData* ado_ = nullptr;
  GUIControl* gui_ = nullptr;
};

TEST_F(ContentDownloadProgram, TheLayoutLinksTheCacheLabelsAndTheRegionWidgets) {
  EXPECT_TRUE(Log::ErrorLines().empty()) << Log::ErrorLines().front();
  ASSERT_TRUE(gui_->UI_ButtonCache);
  ASSERT_TRUE(gui_->TestText);
  // Region widgets start hidden; the scene loader shows them.
  for (const Ref<Node>* hidden :
       {&gui_->UISymbolGoogleMaps, &gui_->TileCurvedSwitcherPanel, &gui_->PanelOneFingerControl,
        &gui_->DisplayDownload, &gui_->HeightGradientDisplay}) {
    ASSERT_TRUE(*hidden);
    EXPECT_FALSE((*hidden)->activeSelf()) << (*hidden)->name();
  }
  EXPECT_TRUE(gui_->TileCurvedSwitcher);
  EXPECT_TRUE(gui_->DisplayAppLevel);
  EXPECT_TRUE(gui_->TextCopyright);
  EXPECT_TRUE(gui_->UI_PanelGlobeMapSelectionSymbol);
}

TEST_F(ContentDownloadProgram, TheCacheLabelsShowTheCacheSizeInTheCurrentLanguage) {
  Text* button = gui_->UI_ButtonCache->GetComponentInChildren<Text>();
  // Start-up filled the button's label with the empty cache.
  EXPECT_EQ(button->text, "Storage: 0.00 MB");

  // A bundle of about 1.5 MB that does not compress.
  std::mt19937 random(7);
  std::vector<std::uint8_t> noise(1536 * 1024);
  for (auto& b : noise) b = static_cast<std::uint8_t>(random());
  BundleWriter writer;
  writer.Add("pad", AssetKind::Text, std::move(noise));
  const std::vector<std::uint8_t> bytes = writer.Write(1);
  ASSERT_TRUE(AssetBundleManager::Cache().Store("tile_pad", ContentHash::Of(bytes), bytes));
  const std::string size = GUIControl::CacheSizeText(AssetBundleManager::Cache().occupiedBytes());
  EXPECT_EQ(size, "1.50");
  // The cache panel is open while its line is read.
  gui_->PanelCacheSettings->SetActive(true);
  gui_->UpdateCacheState();
  EXPECT_EQ(button->text, "Storage: " + size + " MB");
  EXPECT_EQ(gui_->TestText->text,
            "Downloaded maps and regions take up " + size + " MB on this device.");
}

TEST_F(ContentDownloadProgram, ATestRegionOpensFromTheBuildsContentFolder) {
  ASSERT_TRUE(ado_->CanReachServer);
  MemoryAnalyticsSink analytics;
  AnalyticsSink::SetCurrent(&analytics);
  TaskHandle task = gui_->StartTask(ado_->LoadLevel("loader_testregion", "LOWRES_TestRegion"));
  for (int frame = 0; frame < 100 && !task->IsDone(); ++frame) scene_.Step();
  ASSERT_TRUE(task->IsDone());
  Engine& engine = scene_.engine();
  EXPECT_EQ(engine.activeScene().name(), "LOWRES_TestRegion");
  EXPECT_FALSE(gui_->m_DownloadRunning);
  // The persistent root with the interface stays; the region's own nodes are there.
  EXPECT_EQ(ApplicationData::GetADO(), ado_);
  EXPECT_NE(engine.Find("Tiles/N00E000"), nullptr);
  EXPECT_EQ(ado_->ActiveCamera.get(), engine.Find("_Scene/Camera"));
  EXPECT_TRUE(gui_->UISymbolGoogleMaps->activeSelf());
  EXPECT_FALSE(gui_->MenuOptions->activeSelf());
  EXPECT_EQ(gui_->TextCopyright->text, "Elevation data: SRTM, NASA / USGS");
  EXPECT_TRUE(Log::ErrorLines().empty()) << Log::ErrorLines().front();
  const MemoryAnalyticsSink::Event opened{
      "LoaderTiles", MemoryAnalyticsSink::EventData{{"TileScene", "loader_testregion"}}};
  EXPECT_NE(std::find(analytics.events().begin(), analytics.events().end(), opened),
            analytics.events().end());
  AnalyticsSink::SetCurrent(nullptr);

  // Back to the menu: the region's bundle and the one it depends on are unloaded.
  ado_->m_SceneName = "loader_testregion";
  gui_->GUICommand("LoadMenu");
  EXPECT_FALSE(AssetBundleManager::m_LoadedAssetBundles.contains("loader_testregion"));
  EXPECT_FALSE(AssetBundleManager::m_LoadedAssetBundles.contains("testregion_shared"));
  EXPECT_FALSE(engine.HasScene("LOWRES_TestRegion"));
  EXPECT_EQ(engine.activeScene().name(), "empty");
  EXPECT_TRUE(ado_->m_SceneName.empty());
}

TEST_F(ContentDownloadProgram, TheLoadingDisplayShowsTheProgressOfTheDownloads) {
  ASSERT_TRUE(ado_->CanReachServer);
  FakeWebClient fake;
  fake.SetAutoComplete(false);
  for (const auto& [name, progress] : {std::pair{"loader_a", 0.1f}, {"loader_b", 0.425f}}) {
    auto request = fake.Get(std::string("http://127.0.0.1:9/") + name);
    request->Send();
    fake.SetProgress(request->url(), progress);
    AssetBundleManager::m_DownloadingWWWs[name] = std::move(request);
  }
  gui_->m_DownloadRunning = true;
  scene_.Step();
  EXPECT_TRUE(gui_->LoadingScreenPanel->activeSelf());
  EXPECT_FALSE(gui_->LoadingScreenAbortButton->activeSelf());
  // Each download in turn: the last one listed stays shown.
  EXPECT_EQ(gui_->LoadingTEMP->text, "loader_b: 42.5%");
  AssetBundleManager::m_DownloadingWWWs.clear();
  gui_->m_DownloadRunning = false;
  scene_.Step();
  EXPECT_FALSE(gui_->LoadingScreenPanel->activeSelf());
}

// The globe content's bundles, loaded through the commands, when the globe content is built
// (scripts/content.sh).
bool GlobeContentBuilt() {
  return AssetBundleManager::m_AssetBundleManifest &&
         !AssetBundleManager::m_AssetBundleManifest->GetAssetBundleHash("matlibrary_4k").empty();
}

TEST_F(ContentDownloadProgram, AGlobeLibraryArrivesFromItsBundle) {
  if (!GlobeContentBuilt()) GTEST_SKIP() << "globe content not built (scripts/content.sh)";
  gui_->EnterGlobeScene("EnterGlobe4K");
  for (int frame = 0; frame < 100 && !scene_.engine().Find("MatLibrary_4K"); ++frame) scene_.Step();
  EXPECT_NE(scene_.engine().Find("MatLibrary_4K"), nullptr);
  EXPECT_TRUE(AssetBundleManager::m_LoadedAssetBundles.contains("matlibrary_4k"));
  EXPECT_EQ(ado_->BaseResolution, ActiveGlobalTextureResolution::Resolution_4K);
  EXPECT_TRUE(Log::ErrorLines().empty()) << Log::ErrorLines().front();
}

TEST_F(ContentDownloadProgram, AGlobeSceneCommandLoadsTheSceneFromItsBundle) {
  if (!GlobeContentBuilt()) GTEST_SKIP() << "globe content not built (scripts/content.sh)";
  gui_->GUICommand("LoadEarth2K");
  EXPECT_EQ(ado_->m_SceneName, "globe_2K");
  for (int frame = 0; frame < 100 && scene_.engine().activeScene().name() != "globe_2K"; ++frame)
    scene_.Step();
  EXPECT_EQ(scene_.engine().activeScene().name(), "globe_2K");
  EXPECT_FALSE(gui_->m_DownloadRunning);
  // Its dependencies (the libraries and the shared meshes) came along.
  EXPECT_TRUE(AssetBundleManager::m_LoadedAssetBundles.contains("globe_shared"));
  EXPECT_TRUE(Log::ErrorLines().empty()) << Log::ErrorLines().front();
}

TEST_F(ContentDownloadProgram, AGlobeSceneTakesTheRootGlobesPlaceUntilTheMenu) {
  if (!GlobeContentBuilt()) GTEST_SKIP() << "globe content not built (scripts/content.sh)";
  Node* rootGlobe = ado_->GlobeBase->parent();
  ASSERT_NE(rootGlobe, nullptr);
  gui_->GUICommand("LoadASTER2K");
  Engine& engine = scene_.engine();
  for (int frame = 0; frame < 100 && engine.activeScene().name() != "globe_ASTER_2K"; ++frame)
    scene_.Step();
  ASSERT_EQ(engine.activeScene().name(), "globe_ASTER_2K");
  // Two globes in one place would draw into each other: only the scene's shows, and the
  // interface's globe nodes are the scene's.
  EXPECT_FALSE(rootGlobe->activeSelf());
  Scene* globeScene = &engine.activeScene();
  for (const Ref<Node>* node : {&gui_->Globe, &gui_->GlobeGlow, &gui_->GlobeLights}) {
    ASSERT_TRUE(*node);
    EXPECT_EQ((*node)->scene(), globeScene) << (*node)->name();
  }

  gui_->GUICommand("LoadMenu");
  EXPECT_TRUE(rootGlobe->activeSelf());
  EXPECT_EQ(gui_->Globe.get(), ado_->GlobeBase.get());
  EXPECT_TRUE(Log::ErrorLines().empty()) << Log::ErrorLines().front();
}

}  // namespace
}  // namespace kst::test
