// Texture libraries loaded through the bundle manager in the real main scene: the small
// libraries of tests/fixtures/globe/libraries, built into bundles and served over HTTP on
// 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "core/ApplicationData.h"
#include "globe/MaterialLibrary.h"
#include "platform/core/Log.h"
#include "platform/net/WebClient.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"
#include "support/MainScene.h"
#include "support/TestHttpServer.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;
using Resolution = ActiveGlobalTextureResolution;

// Each test asks the running scene for a resolution or a style, then steps frames until the
// matching library's node shows up, because loads finish some frames after the call that starts
// them. The outcome is read from three places: the textures on the globe's material, the library
// nodes present in the scene, and the request counts kept by the server. Set-up starts the server
// before the scene and stops a test early if the scene could not reach it. Checks that nothing
// more happens have no condition to wait for, so they run a fixed number of frames first.
class LibraryBundlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    std::string error;
    server_ = scene_.ServeBundles(
        fs::path(KST_TEST_FIXTURES_DIR) / "globe/libraries/libraries.json", error);
    ASSERT_NE(server_, nullptr) << error;
    ASSERT_TRUE(scene_.LoadAndStartUp());
    ado = ApplicationData::GetADO();
    gc = ado->GetComponent<GUIControl>();
    ASSERT_TRUE(ado->CanReachServer) << ado->m_ServerResult;
  }
  void TearDown() override { Log::SetEcho(true); }

  bool RunUntil(const std::function<bool()>& condition) { return scene_.RunUntil(condition); }
  // Node names of the libraries in the scenes that are not on their way out.
  static std::vector<std::string> Libraries() {
    std::vector<std::string> names;
    // A node marked for destruction can still be found until it is really removed, so it is
    // filtered out here. The order of the search result is kept, and tests compare against it.
    for (MaterialLibrary* library : Engine::Get().FindObjectsOfType<MaterialLibrary>())
      if (!library->node()->destroyPending()) names.push_back(library->node()->name());
    return names;
  }
  static bool Loaded(const std::string& name) {
    const auto names = Libraries();
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  // Gives an empty string when the slot holds no texture, so a comparison fails instead of
  // dereferencing null.
  std::string SurfaceTexture() const {
    auto texture = ado->GlobeMat1->GetTexture("_MainTex");
    return texture ? texture->name : "";
  }
  // Bundle names are lower case, unlike node names: the node MatLibrary_8K comes from the bundle
  // matlibrary_8k.
  int Requests(const std::string& bundle) const {
    return server_->RequestCount("/_assetbundles/globe2019/Linux/" + bundle);
  }
  // A few more frames, enough for a load that was started to show.
  void Settle() {
    for (int i = 0; i < 10; ++i) {
      scene_.Step();
      WebClient::Current().Wait(5);
    }
  }

  MainScene scene_;
  TestHttpServer* server_ = nullptr;
  ApplicationData* ado = nullptr;
  GUIControl* gc = nullptr;
};

TEST_F(LibraryBundlesTest, EnterGlobe8KSetsTheResolutionOnceItsLibraryHasArrived) {
  gc->GUICommand("EnterGlobe8K");
  // No frame has run since the command, so the globe must still show the 2K state.
  EXPECT_EQ(ado->BaseResolution, Resolution::Resolution_2K);
  EXPECT_EQ(SurfaceTexture(), "Surface2K_West");
  ASSERT_TRUE(RunUntil([] { return Loaded("MatLibrary_8K"); }));
  EXPECT_EQ(ado->BaseResolution, Resolution::Resolution_8K);
  EXPECT_EQ(SurfaceTexture(), "8K_0_Main");
  EXPECT_EQ(Requests("matlibrary_8k"), 1);
  EXPECT_EQ(Log::ErrorLines(), std::vector<std::string>{});
}

TEST_F(LibraryBundlesTest, AStyleLiesOverTheBaseAndIsReappliedWithoutALoad) {
  gc->GUICommand("EnterGlobe4K");
  ASSERT_TRUE(RunUntil([] { return Loaded("MatLibrary_4K"); }));
  ado->ChangeGlobeTexture("Borders");
  ASSERT_TRUE(RunUntil([] { return Loaded("MatLibrary_Borders4K"); }));
  EXPECT_EQ(SurfaceTexture(), "Borders4K_0_Main");
  // The style replaced the main texture only; the bump map still comes from the 4K base.
  EXPECT_EQ(ado->GlobeMat1->GetTexture("_BumpMap")->name, "4K_0_Bump");

  // Applied again from the loaded library: no request, no second copy.
  ado->GlobeMat1->SetTexture("_MainTex", nullptr);
  ado->ChangeGlobeTexture("Borders");
  // Read before another frame runs, so the style has to be back by the time the call returns.
  // Clearing the slot first keeps the old texture from passing for a new one.
  EXPECT_EQ(SurfaceTexture(), "Borders4K_0_Main");
  Settle();
  EXPECT_EQ(Requests("matlibrary_borders4k"), 1);
  EXPECT_EQ(Libraries(),
            (std::vector<std::string>{"GlobeBase", "MatLibrary_4K", "MatLibrary_Borders4K"}));
}

TEST_F(LibraryBundlesTest, SurfaceAt2KDestroysTheLoadedLibrariesAndLoadsNothing) {
  gc->GUICommand("EnterGlobe2K");
  ado->ChangeGlobeTexture("Aster");
  ASSERT_TRUE(RunUntil([] { return Loaded("MatLibrary_Aster2K"); }));
  EXPECT_EQ(ado->GlobeMat1->GetTexture("_SpecGlossMap"), ado->SpecNullTexture);
  EXPECT_FLOAT_EQ(ado->GlobeMat1->GetFloat("_Glossiness"), 0.32f);

  // Counted after the Aster library has arrived, so a single later request would change the total.
  const int requests = server_->totalRequests();
  ado->ChangeGlobeTexture("Surface");
  EXPECT_EQ(SurfaceTexture(), "Surface2K_West");
  EXPECT_FLOAT_EQ(ado->GlobeMat1->GetFloat("_Glossiness"), 0.2f);
  Settle();
  EXPECT_EQ(Libraries(), std::vector<std::string>{"GlobeBase"});
  EXPECT_EQ(server_->totalRequests(), requests);
}

TEST_F(LibraryBundlesTest, AFailedLoadLeavesTheTexturesAsTheyWere) {
  gc->GUICommand("EnterGlobe8K");
  ASSERT_TRUE(RunUntil([] { return Loaded("MatLibrary_8K"); }));
  // There is no 8K sea-floor library on this server.
  ado->ChangeGlobeTexture("Waterless");
  Settle();
  EXPECT_EQ(SurfaceTexture(), "8K_0_Main");
  EXPECT_EQ(ado->BaseResolution, Resolution::Resolution_8K);
  EXPECT_EQ(Libraries(), (std::vector<std::string>{"GlobeBase", "MatLibrary_8K"}));
  // Must stop the test when it fails, since back() on an empty list is undefined.
  ASSERT_FALSE(Log::ErrorLines().empty());
  EXPECT_NE(Log::ErrorLines().back().find("matlibrary_sea8k"), std::string::npos)
      << Log::ErrorLines().back();
}

TEST_F(LibraryBundlesTest, OfTwoLoadsUnderWayTheLastToArriveWins) {
  gc->GUICommand("EnterGlobe4K");
  ASSERT_TRUE(RunUntil([] { return Loaded("MatLibrary_4K"); }));
  ado->ChangeGlobeTexture("Borders");
  // Called with no frame in between, so the second load starts before the first can be seen to
  // arrive.
  ado->ChangeGlobeTexture("Aster");
  ASSERT_TRUE(
      RunUntil([] { return Loaded("MatLibrary_Borders4K") && Loaded("MatLibrary_Aster4K"); }));
  // The library whose node came last is the one on the globe.
  const std::string last = Libraries().back();
  // Arrival order may vary, so the expected name is derived from it: MatLibrary_Aster4K in last
  // place gives Aster4K_0_Main.
  EXPECT_EQ(SurfaceTexture(), last.substr(std::string("MatLibrary_").size()) + "_0_Main");
}

}  // namespace
}  // namespace kst::test
