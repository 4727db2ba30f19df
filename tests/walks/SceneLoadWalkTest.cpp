// Scene loads that do not go the plain way, clicked through the real main scene with a content
// server on 127.0.0.1 that holds back one response for as long as the test wants: a load the
// user leaves for the main menu must not complete into it later, and a load asked for while
// start-up still fetches the manifest waits for the manifest instead of being refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ApplicationData.h"
#include "core/AssetBundleManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "support/CaseName.h"
#include "support/ClickThrough.h"
#include "support/MainScene.h"
#include "support/TestHttpServer.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kContent = "Root/CanvasMainMenu/PanelMainMenu/MainMenuContent/";
constexpr const char* kLoadingPanel = "Root/CanvasLoadingScreen/LoadingScreenPanel";
constexpr const char* kAbortButton =
    "Root/CanvasLoadingScreen/LoadingScreenPanel/LoadingScreenAbortButton";
constexpr const char* kBundleFolder = "/_assetbundles/globe2019/Linux/";
constexpr const char* kManifestPath = "/_assetbundles/globe2019/Linux/Linux";
constexpr const char* kProbePath = "/_assetbundles/index.html";

// Two map buttons and the bundles and scenes they load; the server has stand-ins for them
// (tests/fixtures/scene-loads), each depending on the bundle "globe_shared".
struct MapButton {
  const char* tab;
  const char* button;
  const char* bundle;
  const char* scene;
};
constexpr MapButton kBorders{"TabBorders", "GroupBorders/ButtonBorders2K", "loader_globeborders_2k",
                             "globeBorders_2K"};
constexpr MapButton kRelief{"TabASTER", "GroupASTER3/ButtonAster2K", "loader_globe_aster_2k",
                            "globe_ASTER_2K"};

class SceneLoadWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    std::string error;
    server_ =
        scene_.ServeBundles(fs::path(KST_TEST_FIXTURES_DIR) / "scene-loads/bundles.json", error);
    ASSERT_NE(server_, nullptr) << error;
    ui_.SetScreen(1280, 720);
  }
  void TearDown() override { Log::SetEcho(true); }

  bool StartUp() {
    if (!scene_.LoadAndStartUp()) return false;
    ado_ = ApplicationData::GetADO();
    return ado_->CanReachServer;
  }
  ::testing::AssertionResult TapMapButton(const MapButton& b) {
    const std::string content(kContent);
    if (auto tab = ui_.Tap(content + "SlideViewMainMenu/" + b.tab); !tab) return tab;
    return ui_.Tap(content + b.button);
  }
  bool RunUntil(const std::function<bool()>& condition) { return scene_.RunUntil(condition); }
  Scene* SceneNamed(const char* name) { return scene_.engine().GetSceneByName(name); }
  static bool InFlight(const std::string& bundle) {
    return AssetBundleManager::m_DownloadingWWWs.contains(bundle);
  }
  static bool Held(const std::string& bundle) {
    return AssetBundleManager::m_LoadedAssetBundles.contains(bundle);
  }
  int Requests(const std::string& bundle) const {
    return server_->RequestCount(kBundleFolder + bundle);
  }
  // The globe view of the scene shows, loaded and dressed, without the loading display.
  bool ViewLoaded(const MapButton& b) {
    return RunUntil(
        [&] { return SceneNamed(b.scene) && ui_.InGlobeView() && ui_.NotShown(kLoadingPanel); });
  }

  MainScene scene_;
  ClickThrough ui_{scene_};
  TestHttpServer* server_ = nullptr;
  ApplicationData* ado_ = nullptr;
};

// How the user leaves a load whose bundle is still on its way.
struct Leaving {
  const char* name;
  const MapButton* button;
  const char* held;  // the bundle the server holds back (the scene's own or its dependency)
  // Escape (the back key, the way back the loading display offers), else the command "LoadMenu"
  // as a command script sends it (no Menu button shows while loading).
  bool escape;
};
constexpr Leaving kLeavings[] = {
    {"BackKeyWhileTheGlobeBundleLoads", &kBorders, "loader_globeborders_2k", true},
    {"LoadMenuWhileTheGlobeBundleLoads", &kBorders, "loader_globeborders_2k", false},
    {"BackKeyWhileTheDependencyLoads", &kBorders, "globe_shared", true},
    {"LoadMenuWhileTheReliefBundleLoads", &kRelief, "loader_globe_aster_2k", false},
};

class LeftLoad : public SceneLoadWalk, public ::testing::WithParamInterface<Leaving> {};

TEST_P(LeftLoad, NeverCompletesIntoTheMainMenuAndLoadsWholeWhenAskedAgain) {
  const Leaving& c = GetParam();
  const MapButton& b = *c.button;
  ASSERT_TRUE(StartUp());
  server_->Hold(kBundleFolder + std::string(c.held));
  ASSERT_TRUE(TapMapButton(b));
  ASSERT_TRUE(RunUntil([&] { return InFlight(c.held); }));
  EXPECT_TRUE(ui_.Shown(kLoadingPanel));

  if (c.escape) {
    EXPECT_FALSE(ui_.PressEscape()) << "Escape during a load returns to the menu, not out";
  } else {
    ado_->gc->GUICommand("LoadMenu");
    scene_.Step();
  }
  EXPECT_TRUE(ui_.InMainMenu()) << ui_.InMainMenu().message();
  EXPECT_TRUE(ui_.NotShown(kLoadingPanel));
  EXPECT_FALSE(ado_->gc->m_DownloadRunning);

  // The bundle arrives after all: it goes into the cache, and nothing of it into the menu.
  server_->Release(kBundleFolder + std::string(c.held));
  ASSERT_TRUE(RunUntil([] { return AssetBundleManager::m_DownloadingWWWs.empty(); }));
  scene_.Step(5);
  EXPECT_EQ(SceneNamed(b.scene), nullptr);
  EXPECT_EQ(scene_.engine().activeScene().name(), "empty");
  EXPECT_TRUE(ui_.InMainMenu()) << ui_.InMainMenu().message();
  const Node* globe = ui_.Find("Root/GlobeBase/globe");
  ASSERT_NE(globe, nullptr);
  EXPECT_TRUE(globe->activeInHierarchy()) << "the menu's own globe stays";
  EXPECT_TRUE(ui_.NotShown(kLoadingPanel));
  EXPECT_FALSE(Held(b.bundle));
  EXPECT_FALSE(Held("globe_shared"));
  EXPECT_EQ(ado_->m_SceneName, "");
  EXPECT_EQ(Log::ErrorLines(), std::vector<std::string>{});

  // Asked again, the scene loads whole, the abandoned download now from the cache.
  ASSERT_TRUE(TapMapButton(b));
  ASSERT_TRUE(ViewLoaded(b)) << ui_.InGlobeView().message();
  EXPECT_EQ(Requests(c.held), 1);
  EXPECT_TRUE(Held(b.bundle));
  EXPECT_TRUE(Held("globe_shared"));
  EXPECT_EQ(Log::ErrorLines(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Abandoned, LeftLoad, ::testing::ValuesIn(kLeavings), CaseName());

// The user leaves one load and at once asks for another that shares its dependency, still on
// its way: the second load gets the dependency when it comes.
TEST_F(SceneLoadWalk, ASecondLoadTakesOverTheDependencyTheFirstLeft) {
  ASSERT_TRUE(StartUp());
  server_->Hold(kBundleFolder + std::string("globe_shared"));
  ASSERT_TRUE(TapMapButton(kBorders));
  ASSERT_TRUE(RunUntil([&] { return InFlight("globe_shared"); }));
  EXPECT_FALSE(ui_.PressEscape());
  ASSERT_TRUE(ui_.InMainMenu()) << ui_.InMainMenu().message();
  ASSERT_TRUE(TapMapButton(kRelief));
  EXPECT_TRUE(ui_.Shown(kLoadingPanel));
  server_->Release(kBundleFolder + std::string("globe_shared"));
  ASSERT_TRUE(ViewLoaded(kRelief)) << ui_.InGlobeView().message();
  EXPECT_EQ(SceneNamed(kBorders.scene), nullptr);
  EXPECT_EQ(Requests("globe_shared"), 1);
  EXPECT_EQ(Log::ErrorLines(), std::vector<std::string>{});
}

// What start-up is still waiting for when the user taps a map button.
struct EarlyTap {
  const char* name;
  const char* held;
};
constexpr EarlyTap kEarlyTaps[] = {{"WhileTheServerIsProbed", kProbePath},
                                   {"WhileTheManifestLoads", kManifestPath}};

class EarlyLoad : public SceneLoadWalk, public ::testing::WithParamInterface<EarlyTap> {};

TEST_P(EarlyLoad, WaitsForTheManifestAndThenLoads) {
  server_->Hold(GetParam().held);
  scene_.Load();
  scene_.Step(3);
  ado_ = ApplicationData::GetADO();
  ASSERT_FALSE(ado_->startUpDone());
  ASSERT_TRUE(TapMapButton(kBorders));
  scene_.Step(5);
  EXPECT_TRUE(ui_.Shown(kLoadingPanel));
  EXPECT_TRUE(ui_.NotShown(kAbortButton)) << "nothing has failed";
  server_->Release(GetParam().held);
  ASSERT_TRUE(ViewLoaded(kBorders)) << ui_.InGlobeView().message();
  EXPECT_TRUE(ado_->startUpDone());
  EXPECT_EQ(ado_->m_SceneName, kBorders.scene);
  EXPECT_EQ(Log::ErrorLines(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(BeforeTheManifest, EarlyLoad, ::testing::ValuesIn(kEarlyTaps), CaseName());

// The manifest never comes (the server fails it, and there is no offline copy): the load says
// so instead of waiting for ever, and the abort button leads back.
TEST_F(SceneLoadWalk, AnEarlyLoadWhoseManifestFailsOffersTheWayBack) {
  server_->Hold(kManifestPath);
  server_->SetRoute(kManifestPath, {404, "not found\n"});
  scene_.Load();
  scene_.Step(3);
  ASSERT_TRUE(TapMapButton(kBorders));
  server_->Release(kManifestPath);
  ado_ = ApplicationData::GetADO();
  ASSERT_TRUE(RunUntil([&] { return ui_.Shown(kAbortButton); }));
  EXPECT_TRUE(ui_.Shown(kLoadingPanel));
  EXPECT_TRUE(ado_->startUpDone());
  bool said = false;
  for (const std::string& line : Log::ErrorLines())
    said |= line.find(
                "Cannot load globeBorders_2K from loader_globeborders_2k: the list of "
                "content bundles did not load") != std::string::npos;
  EXPECT_TRUE(said) << ::testing::PrintToString(Log::ErrorLines());
  ASSERT_TRUE(ui_.Tap(kAbortButton));
  EXPECT_TRUE(ui_.InMainMenu()) << ui_.InMainMenu().message();
  EXPECT_TRUE(ui_.NotShown(kLoadingPanel));
}

}  // namespace
}  // namespace kst::test
