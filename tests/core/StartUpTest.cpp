// The start-up sequence of the real main scene, and the catalogue address it computes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ApplicationData.h"
#include "core/AssetBundleManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/env/Environment.h"
#include "support/CaseName.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

// Checks the state at three moments: after loading, after one frame, and after start-up has
// finished. The root's move to the persistent scene marks phase 1, while startUpDone and
// MarkerList must stay unset until phase 2.
TEST(StartUpTest, PhaseOneRunsInTheFirstFramePhaseTwoOnceTheManifestIsSettled) {
  MainScene scene;
  scene.Load();
  ApplicationData& ado = *ApplicationData::GetADO();
  Engine& engine = scene.engine();
  Node* root = ado.node()->parent();
  EXPECT_FALSE(ado.startUpDone());
  EXPECT_NE(root->scene(), &engine.persistentScene());
  EXPECT_FALSE(ado.MarkerList.has_value());

  // Phase 1, then the wait for the content-server probe.
  scene.Step();
  EXPECT_EQ(root->scene(), &engine.persistentScene());
  EXPECT_FALSE(ado.startUpDone());
  EXPECT_FALSE(ado.MarkerList.has_value());

  // Fatal on failure, because the checks below follow references that start-up fills in.
  ASSERT_TRUE(scene.StartUp());
  // The build's own content folder is the content server.
  EXPECT_TRUE(ado.CanReachServer);
  EXPECT_TRUE(AssetBundleManager::m_AssetBundleManifest);
  EXPECT_EQ(root->scene(), &engine.persistentScene());
  // The stored reference must be the component on ApplicationData's own node, not merely some
  // GUIControl.
  EXPECT_EQ(ado.gc.get(), ado.node()->GetComponent<GUIControl>());
  EXPECT_EQ(Clock::Current().targetFrameRate(), 30);
  EXPECT_EQ(ado.language, 1);
  EXPECT_EQ(ado.ActiveCamera.get(), engine.Find("MainRotationCamera"));
  ASSERT_TRUE(ado.MarkerList.has_value()) << "the globe's static markers exist";
  EXPECT_EQ(ado.gc->Globe.get(), engine.Find("Root/GlobeBase/globe"));
  EXPECT_EQ(ado.gc->GlobeGlow.get(), engine.Find("Root/GlobeBase/globe/Clouds"));
  EXPECT_EQ(ado.gc->GlobeLights.get(), engine.Find("Root/GlobeBase/globe/Lights"));
  EXPECT_EQ(ado.gc->SunLight.get(), engine.Find("Directional light"));
  EXPECT_EQ(ado.catalogueAddress(),
            "file://" + scene.environment().streamingAssetsPath() + "/TileMaps.csv");
  // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
  // logged errors.
  EXPECT_EQ(Log::ErrorLines(), std::vector<std::string>{});
}

TEST(StartUpTest, TheWebBuildIsNotCapped) {
  MainScene scene;
  scene.environment().SetPlatform(RuntimePlatform::WebGL);
  // A page address on this machine: start-up asks for the bundle manifest beside the page, and
  // tests reach no other host.
  scene.environment().SetAbsoluteUrl("file:///srv/kestrane/index.html");
  // The platform and the page address are set before the scene loads, so that start-up already
  // works with them.
  scene.Load();
  ASSERT_TRUE(scene.StartUp());
  // 0 stands for no cap here, against the 30 that the test above expects.
  EXPECT_EQ(Clock::Current().targetFrameRate(), 0);
  // The page's own name, index.html, is cut off and the content folder and file name take its
  // place.
  EXPECT_EQ(ApplicationData::GetADO()->catalogueAddress(),
            "file:///srv/kestrane/StreamingAssets/TileMaps.csv");
  // The web build writes the catalogue folder to the log.
  const auto& log = Log::Lines();
  // The search compares whole entries, so the folder must be a log line of its own, without a
  // prefix.
  EXPECT_NE(std::find(log.begin(), log.end(), "file:///srv/kestrane/StreamingAssets"), log.end());
}

// Compares the pointer taken before the load with the one found after it, so a second
// ApplicationData put in place of the first would fail, even with the same content.
TEST(StartUpTest, EverythingBelowTheRootSurvivesSceneLoads) {
  MainScene scene;
  scene.Load();
  ASSERT_TRUE(scene.StartUp());
  ApplicationData* ado = ApplicationData::GetADO();
  ASSERT_TRUE(scene.engine().LoadScene("empty"));
  // One frame runs in the new scene before the checks, so they also cover what happens in the
  // first update after the load.
  scene.Step();
  EXPECT_EQ(ApplicationData::GetADO(), ado);
  EXPECT_TRUE(ado->ActiveCamera);
  EXPECT_TRUE(ado->gc->OptionsToggleAir);
  EXPECT_TRUE(ado->gc->Globe);
}

// One platform with the two locations it may draw on and the address expected from them. The name
// becomes part of the test's name.
struct CatalogueCase {
  const char* name;
  RuntimePlatform platform;
  const char* pageUrl;
  const char* streamingAssets;
  const char* address;
};

class CatalogueAddress : public ::testing::TestWithParam<CatalogueCase> {};

// Needs no scene: the address is computed by a static function from the environment passed in.
TEST_P(CatalogueAddress, FollowsThePlatform) {
  const CatalogueCase& c = GetParam();
  // The lookup handed over finds nothing for whatever it is asked, so the result rests on the
  // three values set below.
  Environment environment =
      Environment::LinuxDesktop([](std::string_view) { return std::nullopt; });
  environment.SetPlatform(c.platform);
  environment.SetAbsoluteUrl(c.pageUrl);
  environment.SetStreamingAssetsPath(c.streamingAssets);
  EXPECT_EQ(ApplicationData::CatalogueAddress(environment), c.address);
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, CatalogueAddress,
    ::testing::Values(
        CatalogueCase{"WebGLPage", RuntimePlatform::WebGL,
                      "https://maps.example/app/index.html?x=1", "",
                      "https://maps.example/app/StreamingAssets/TileMaps.csv"},
        CatalogueCase{"WebGLWithoutPage", RuntimePlatform::WebGL, "", "/ignored", "/TileMaps.csv"},
        CatalogueCase{"Android", RuntimePlatform::Android, "",
                      "jar:file:///data/app/base.apk!/assets",
                      "jar:file:///data/app/base.apk!/assets/TileMaps.csv"},
        CatalogueCase{"Linux", RuntimePlatform::Linux, "", "/opt/kestrane/content/StreamingAssets",
                      "file:///opt/kestrane/content/StreamingAssets/TileMaps.csv"},
        CatalogueCase{"WindowsPlayer", RuntimePlatform::WindowsPlayer, "",
                      "C:/Kestrane/Kestrane_Data/StreamingAssets",
                      "file://C:/Kestrane/Kestrane_Data/StreamingAssets/TileMaps.csv"},
        CatalogueCase{"IPhone", RuntimePlatform::IPhone, "", "/var/app/Data/Raw",
                      "file:///var/app/Data/Raw/TileMaps.csv"}),
    test::CaseName());

}  // namespace
}  // namespace kst::test
