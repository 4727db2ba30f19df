// The application's side of content download: the start-up step (probe and manifest), the scene
// loader, the asset loader and the cache-size text, with the program's own test region built by
// the tool and served over HTTP on 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ApplicationData.h"
#include "core/AssetBundleManager.h"
#include "core/BundleManagerFixture.h"
#include "platform/bundle/ContentHash.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/scene/NodeTemplate.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "support/CaseName.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

// The build description that SetUp hands to the tool for each test. The path is fixed at compile
// time from the source tree, so the tests don't depend on the working directory.
const fs::path kRegions = fs::path(KST_SOURCE_CONTENT_DIR) / "bundles/regions.json";

// A persistent interface node for the widgets the scene loader switches.
Ref<Node> Widget(const std::string& name, bool active) {
  // Persistence is what lets a widget outlive LoadLevel. Without it the node would go with the
  // scene being replaced, and the checks made after the load would have nothing to read.
  Node* node = Node::Create(name);
  Engine::Get().MakePersistent(node);
  node->SetActive(active);
  return node;
}

// Every test starts from a built test region but with no run begun. A test that needs more bundles
// merges them in first and calls StartOnline afterwards, because the manifest is read during
// start-up.
class ContentDownloadTest : public ::testing::Test {
 protected:
  // The build returns an empty text on success, so comparing with "" prints the tool's own message
  // when it fails. A fatal failure in SetUp also keeps the test body from running.
  void SetUp() override { ASSERT_EQ(bed_.BuildFile(kRegions), ""); }

  // Begins a new run, so references to the gui or to scene nodes are taken after this call. A test
  // may call it more than once to start over.
  void StartOnline() {
    bed_.StartRun();
    ASSERT_TRUE(bed_.InitializeManager());
    ASSERT_TRUE(bed_.ado().CanReachServer);
  }

  // The main menu as the current scene.
  void LoadMenuScene() {
    // The scene is built by code and needs no bundle. MenuOnly is deliberately not persistent:
    // whether it can still be found tells if the menu scene was replaced.
    bed_.engine().RegisterScene("menu", [](Scene&) { Node::Create("MenuOnly"); });
    bed_.engine().LoadScene("menu");
  }

  // The routine runs as a task of the gui and goes on only while frames are run, so the caller has
  // to follow this with RunUntil on the handle.
  TaskHandle StartLoadLevel(const std::string& level, const std::string& scene) {
    return bed_.gui().StartTask(bed_.ado().LoadLevel(level, scene));
  }

  ContentServerBed bed_;
};

TEST_F(ContentDownloadTest, LoadLevelReplacesTheSceneAndMakesTheRegionActive) {
  StartOnline();
  LoadMenuScene();
  GUIControl& gui = bed_.gui();
  // Each switched widget, and TutorialMode too, starts in the opposite of the state expected after
  // the load. A check below therefore can't pass merely because LoadLevel left something alone.
  gui.PanelTileLoaderInfo = Widget("PanelTileLoaderInfo", true);
  gui.UISymbolGoogleMaps = Widget("UISymbolGoogleMaps", false);
  gui.TileCurvedSwitcherPanel = Widget("TileCurvedSwitcherPanel", false);
  gui.MenuOptions = Widget("MenuOptions", true);
  gui.DisplayDownload = Widget("DisplayDownload", false);
  gui.HeightGradientDisplay = Widget("HeightGradientDisplay", false);
  gui.PanelMainTutorial = Widget("PanelMainTutorial", true);
  Ref<Node> switcher = Widget("TileCurvedSwitcher", true);
  gui.TileCurvedSwitcher = switcher->AddComponent<Image>();
  gui.TileCurved = std::make_shared<Texture>(2, 2);
  gui.TutorialMode = true;

  TaskHandle task = StartLoadLevel("loader_testregion", "LOWRES_TestRegion");
  // Already set before the first frame is run: the routine raises the flag as soon as it is
  // started, and lowers it again only at the end of a successful load.
  EXPECT_TRUE(gui.m_DownloadRunning);
  ASSERT_TRUE(bed_.RunUntil([&] { return task->IsDone(); }));

  Engine& engine = bed_.engine();
  EXPECT_FALSE(gui.m_DownloadRunning);
  EXPECT_EQ(engine.activeScene().name(), "LOWRES_TestRegion");
  // The region replaces the menu rather than being added beside it, so both the menu's node and
  // its scene are gone.
  EXPECT_EQ(engine.Find("MenuOnly"), nullptr);
  EXPECT_EQ(engine.GetSceneByName("menu"), nullptr);
  // The persistent root and the manager stay.
  EXPECT_EQ(engine.Find("ADO"), bed_.ado().node());
  EXPECT_NE(engine.Find(AssetBundleManager::kNodeName), nullptr);
  // The region's terrain uses the mesh of the bundle it depends on.
  Node* tile = engine.Find("Tiles/N00E000");
  // Stops here if the tile is missing, since the next check dereferences it. Only
  // loader_testregion was asked for, so the mesh can arrive only if the manager loads
  // testregion_shared as a dependency.
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->GetComponent<MeshFilter>()->mesh->vertexCount(), 81u);
  EXPECT_TRUE(AssetBundleManager::m_LoadedAssetBundles.contains("testregion_shared"));
  // The scene's nodes are taken up and the interface dressed for a region.
  EXPECT_EQ(bed_.ado().ActiveCamera.get(), engine.Find("_Scene/Camera"));
  EXPECT_EQ(gui.SunLight.get(), engine.Find("Directional light"));
  ASSERT_TRUE(bed_.ado().MarkerParent);
  EXPECT_EQ(bed_.ado().MarkerParent->name(), "MarkerGroup");
  // The marker parent belongs to the region's scene and not to the persistent nodes, so it has to
  // be made once the new scene is active.
  EXPECT_EQ(bed_.ado().MarkerParent->scene()->name(), "LOWRES_TestRegion");
  EXPECT_EQ(bed_.ado().MarkerParentData->name(), "MarkerGroupData");
  EXPECT_FALSE(gui.PanelTileLoaderInfo->activeSelf());
  EXPECT_TRUE(gui.UISymbolGoogleMaps->activeSelf());
  EXPECT_TRUE(gui.TileCurvedSwitcherPanel->activeSelf());
  EXPECT_EQ(gui.TileCurvedSwitcher->sprite, gui.TileCurved);
  EXPECT_FALSE(gui.MenuOptions->activeSelf());
  EXPECT_TRUE(gui.DisplayDownload->activeSelf());
  EXPECT_TRUE(gui.HeightGradientDisplay->activeSelf());
  // Any region but the tutorial's ends the tutorial.
  EXPECT_FALSE(gui.PanelMainTutorial->activeSelf());
  EXPECT_FALSE(gui.TutorialMode);
}

TEST_F(ContentDownloadTest, TheTutorialRegionGoesOnWithTheTutorialOthersEndIt) {
  bed_.WriteSource("canyon.json", R"({"nodes": [{"name": "Canyon"}]})");
  ASSERT_EQ(bed_.Build(R"({"platform": "Linux", "bundles": [{"name": "loader_grandcanyon",
    "assets": [{"file": "canyon.json", "kind": "scene", "name": "LOWRES_GrandCanyon"}]}]})",
                       /*merge=*/true),
            "");
  // The tutorial's region should leave TutorialMode on and PanelInGameTutorial2 showing; the other
  // should leave both off. PanelMainTutorial is hidden in either case.
  const std::pair<const char*, const char*> regions[] = {
      {"loader_grandcanyon", "LOWRES_GrandCanyon"}, {"loader_testregion", "LOWRES_TestRegion"}};
  for (const auto& [level, scene] : regions) {
    // A new run for each region, with the widgets and TutorialMode set again below, so the second
    // pass doesn't inherit what the first one left.
    StartOnline();
    GUIControl& gui = bed_.gui();
    gui.PanelMainTutorial = Widget("PanelMainTutorial", true);
    gui.PanelInGameTutorial2 = Widget("PanelInGameTutorial2", false);
    gui.TutorialMode = true;
    TaskHandle task = StartLoadLevel(level, scene);
    ASSERT_TRUE(bed_.RunUntil([&] { return task->IsDone(); }));
    // Converted to std::string so that the text is compared and not the two pointers. The result
    // serves as the expected value for both the mode and the panel.
    const bool tutorial = std::string(level) == "loader_grandcanyon";
    EXPECT_EQ(gui.TutorialMode, tutorial) << level;
    EXPECT_FALSE(gui.PanelMainTutorial->activeSelf()) << level;
    // The tutorial's third step shows its panel in the region.
    EXPECT_EQ(gui.PanelInGameTutorial2->activeSelf(), tutorial) << level;
  }
}

TEST_F(ContentDownloadTest, LoadLevelMakesTheOverlaysAtTheRegionsCamera) {
  StartOnline();
  ApplicationData& ado = bed_.ado();
  GUIControl& gui = bed_.gui();
  // Detached nodes belong to no scene, so the templates themselves can't be mistaken for the
  // copies that LoadLevel makes from them.
  ado.OverlayPosCylinderTemplate =
      std::make_shared<NodeTemplate>(Node::CreateDetached("OverlayPosCylinder"));
  ado.OverlayRotationCanvasTemplate =
      std::make_shared<NodeTemplate>(Node::CreateDetached("OverlayRotationCanvas"));
  gui.SceneInfo3DTiles = Widget("SceneInfo3DTiles", false);
  TaskHandle task = StartLoadLevel("loader_testregion", "LOWRES_TestRegion");
  ASSERT_TRUE(bed_.RunUntil([&] { return task->IsDone(); }));

  Engine& engine = bed_.engine();
  ASSERT_EQ(ado.ActiveCameraTargetPoint.get(), engine.Find("_CamTargetPoint"));
  ASSERT_TRUE(gui.OverlayPosMarkerCylinder);
  Node* cylinder = gui.OverlayPosMarkerCylinder.get();
  // The cylinder hangs 10 units above the camera's target point and moves with it. It is made
  // inactive, ready to be shown later.
  EXPECT_EQ(cylinder->parent(), ado.ActiveCameraTargetPoint.get());
  EXPECT_EQ(cylinder->localPosition(), Vec3(0, 10, 0));
  EXPECT_FALSE(cylinder->activeSelf());
  ASSERT_TRUE(gui.OverlayRotationMarker);
  Node* canvas = gui.OverlayRotationMarker.get();
  // The canvas is a child of the camera, so it follows the view: 0.15 along the camera's z axis,
  // scaled to 0.15 and turned 90 degrees about x.
  EXPECT_EQ(canvas->parent(), ado.ActiveCamera.get());
  EXPECT_NEAR(canvas->localPosition().z, 0.15f, 1e-6f);
  EXPECT_NEAR(canvas->localScale().x, 0.15f, 1e-6f);
  EXPECT_NEAR(canvas->localEulerAngles().x, 90, 1e-3f);
  // Not in the tutorial: the scene info shows.
  EXPECT_TRUE(gui.SceneInfo3DTiles->activeSelf());
}

// A failed load still ends its task, so waiting on the handle is not enough to know that the
// region arrived. The flag stays set and the menu stays the active scene, because the old scene is
// given up only once the new one can be loaded.
TEST_F(ContentDownloadTest, LoadLevelOfAMissingBundleLeavesTheLoadingDisplayUp) {
  StartOnline();
  LoadMenuScene();
  TaskHandle task = StartLoadLevel("loader_nowhere", "LOWRES_Nowhere");
  ASSERT_TRUE(bed_.RunUntil([&] { return task->IsDone(); }));
  EXPECT_TRUE(bed_.gui().m_DownloadRunning);
  EXPECT_EQ(bed_.engine().activeScene().name(), "menu");
  EXPECT_NE(bed_.engine().Find("MenuOnly"), nullptr);
  // A later load of a good region works.
  task = StartLoadLevel("loader_testregion", "LOWRES_TestRegion");
  ASSERT_TRUE(bed_.RunUntil([&] { return task->IsDone(); }));
  EXPECT_FALSE(bed_.gui().m_DownloadRunning);
}

TEST_F(ContentDownloadTest, TileContentGoesBelowItsTileOnLayerNineWithoutColliders) {
  StartOnline();
  Node* tile = Node::Create("N00E000");
  // Stands for one download under way. Placing the model counts it down to 0, which is checked at
  // the end.
  bed_.gui().DisplayDownloadCounter = 1;
  TaskHandle task =
      bed_.ado().StartTask(bed_.ado().LoadAssetBundleAsset("tile_n00e000", "n00e000", tile));
  ASSERT_TRUE(bed_.RunUntil([&] { return task->IsDone(); }));
  ASSERT_EQ(tile->childCount(), 1u);
  Node* copy = tile->child(0);
  EXPECT_EQ(copy->name(), "n00e000");
  EXPECT_EQ(copy->layer(), 9);
  EXPECT_EQ(copy->localPosition(), Vec3(0));
  EXPECT_EQ(copy->localScale(), Vec3(1));
  EXPECT_EQ(copy->GetComponent<MeshFilter>()->mesh->vertexCount(), 4u);
  // The copy keeps its collider component; the loader only disables it.
  EXPECT_FALSE(copy->GetComponent<MeshCollider>()->enabled());
  EXPECT_EQ(bed_.gui().DisplayDownloadCounter, 0);
}

TEST_F(ContentDownloadTest, AnAssetThatCannotBeLoadedLeavesNothingBehind) {
  StartOnline();
  Node* tile = Node::Create("N00E000");
  bed_.gui().DisplayDownloadCounter = 1;
  // Both failures run side by side: here the bundle exists but has no such asset, while the next
  // task names a bundle that doesn't exist.
  TaskHandle missingAsset =
      bed_.ado().StartTask(bed_.ado().LoadAssetBundleAsset("tile_n00e000", "nothing", tile));
  TaskHandle missingBundle =
      bed_.ado().StartTask(bed_.ado().LoadAssetBundleAsset("tile_n99e099", "n99e099", tile));
  ASSERT_TRUE(bed_.RunUntil([&] { return missingAsset->IsDone() && missingBundle->IsDone(); }));
  EXPECT_EQ(tile->childCount(), 0u);
  // Still 1 after two failed loads: only a model that was really placed counts the display down.
  EXPECT_EQ(bed_.gui().DisplayDownloadCounter, 1);
  EXPECT_TRUE(HasErrorLine("AssetBundle tile_n00e000: no template asset named nothing"));

  // A tile that goes while its model downloads gets none.
  Node* gone = Node::Create("N01E001");
  TaskHandle late =
      bed_.ado().StartTask(bed_.ado().LoadAssetBundleAsset("tile_n00e000", "n00e000", gone));
  // Destroyed before any frame is run, so the routine resumes with a tile that no longer exists.
  // It must tell this from a null tile given at the start, which means the top of the scene;
  // otherwise the model would turn up there and Find would return it.
  bed_.engine().DestroyImmediate(gone);
  ASSERT_TRUE(bed_.RunUntil([&] { return late->IsDone(); }));
  EXPECT_EQ(bed_.engine().Find("n00e000"), nullptr);
}

TEST_F(ContentDownloadTest, ATextureLibraryIsPlacedAtTheTopOfTheScene) {
  bed_.WriteSource("lib.json", R"({"templates": [{"name": "MatLibrary_Test4K"}]})");
  ASSERT_EQ(bed_.Build(R"({"platform": "Linux", "bundles": [{"name": "matlibrary_test4k",
    "assets": [{"file": "lib.json", "kind": "template", "name": "MatLibrary_Test4K"}]}]})",
                       /*merge=*/true),
            "");
  // Comes after the merge, so that the manifest read at start-up already lists the library.
  StartOnline();
  // Both builds are listed in the one manifest.
  EXPECT_FALSE(
      AssetBundleManager::m_AssetBundleManifest->GetAssetBundleHash("loader_testregion").empty());
  // The null parent asks for a place at the root of the scene instead of below a tile.
  TaskHandle task = bed_.ado().StartTask(
      bed_.ado().LoadAssetBundleAsset("matlibrary_test4k", "MatLibrary_Test4K", nullptr));
  ASSERT_TRUE(bed_.RunUntil([&] { return task->IsDone(); }));
  Node* library = bed_.engine().Find("MatLibrary_Test4K");
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->parent(), nullptr);
}

// ----- Initialize -----

TEST_F(ContentDownloadTest, TheProgramsOwnContentFolderServesThroughFileAddresses) {
  // The build settings' defaults, as the program starts with no server at all.
  bed_.UseProgramSettings();
  // The settings have to be switched before the run starts, as start-up derives the download
  // address from them.
  bed_.StartRun();
  ASSERT_TRUE(bed_.InitializeManager());
  EXPECT_TRUE(bed_.ado().CanReachServer) << bed_.ado().m_ServerResult;
  EXPECT_TRUE(AssetBundleManager::m_BaseDownloadingURL.starts_with("file://"));
  EXPECT_TRUE(
      AssetBundleManager::m_BaseDownloadingURL.ends_with("/server/_assetbundles/globe2019/Linux/"));
  ASSERT_TRUE(AssetBundleManager::m_AssetBundleManifest);
  for (const char* bundle : {"loader_testregion", "testregion_shared", "tile_n00e000"})
    EXPECT_FALSE(AssetBundleManager::m_AssetBundleManifest->GetAssetBundleHash(bundle).empty())
        << bundle;
  TaskHandle task = StartLoadLevel("loader_testregion", "LOWRES_TestRegion");
  ASSERT_TRUE(bed_.RunUntil([&] { return task->IsDone(); }));
  EXPECT_EQ(bed_.engine().activeScene().name(), "LOWRES_TestRegion");
  // Neither start-up nor the region's load sent anything to the test server, so all content came
  // through file addresses.
  EXPECT_EQ(bed_.server().totalRequests(), 0);
}

TEST_F(ContentDownloadTest, TheWebBuildSendsNoProbeAndUsesTheFolderBesideThePage) {
  // The page's last path segment gives way to AssetBundles/WebGL/, so /viewer/index.html leads to
  // /viewer/AssetBundles/WebGL/. With no page address the base is just the relative WebGL/.
  const std::pair<std::string, std::string> cases[] = {
      {bed_.server().Url("/viewer/index.html"), bed_.server().Url("/viewer/AssetBundles/WebGL/")},
      {"", "WebGL/"},
  };
  // The manifest is itself a bundle named after the platform folder. The one built for Linux is
  // served under the WebGL name, which spares a second build.
  const std::vector<std::uint8_t> manifest = bed_.BundleBytes("Linux");
  bed_.server().SetRoute("/viewer/AssetBundles/WebGL/WebGL",
                         {200, std::string(manifest.begin(), manifest.end())});
  for (const auto& [page, base] : cases) {
    bed_.environment().SetAbsoluteUrl(page);
    bed_.StartRun(RuntimePlatform::WebGL);
    ASSERT_TRUE(bed_.InitializeManager());
    EXPECT_TRUE(bed_.ado().CanReachServer);
    EXPECT_EQ(AssetBundleManager::m_BaseDownloadingURL, base);
    EXPECT_EQ(bed_.server().RequestCount("/_assetbundles/index.html"), 0);
    // Cuts the six characters of "WebGL/" off the end, as the log names the folder above the
    // platform's: for the first page, the address up to /viewer/AssetBundles/.
    EXPECT_TRUE(HasLogLine(base.substr(0, base.size() - 6)));
    // The web build keeps no offline copy.
    EXPECT_FALSE(fs::exists(bed_.persistentDir() / "WebGL"));
  }
  // One request over both passes: the first page fetches the manifest from this route, and the
  // relative base of the second never reaches it.
  EXPECT_EQ(bed_.server().RequestCount("/viewer/AssetBundles/WebGL/WebGL"), 1);
}

// One platform with what a second Initialize should leave behind: the total of manifest requests
// over both calls, and the reference count of the manifest's bundle.
struct ManifestReload {
  const char* name;
  RuntimePlatform platform;
  int manifestRequests;
  int referenceCount;
};

class ManifestReloadTest : public ContentDownloadTest,
                           public ::testing::WithParamInterface<ManifestReload> {};

TEST_P(ManifestReloadTest, AndroidWithClearCacheFetchesTheManifestAgain) {
  const std::string folder = GetParam().platform == RuntimePlatform::Android ? "Android" : "Linux";
  const std::vector<std::uint8_t> manifest = bed_.BundleBytes("Linux");
  // The folder appears twice because the manifest's bundle bears the folder's name, as in
  // /_assetbundles/globe2019/Android/Android.
  const std::string path = "/_assetbundles/globe2019/" + folder + "/" + folder;
  bed_.server().SetRoute(path, {200, std::string(manifest.begin(), manifest.end())});
  bed_.StartRun(GetParam().platform);
  ASSERT_TRUE(bed_.InitializeManager());
  ASSERT_TRUE(AssetBundleManager::m_AssetBundleManifest);
  // Set only after the first start-up has loaded the manifest, so that it bears on the second
  // Initialize alone.
  AssetBundleManager::ClearCache = true;
  auto op = AssetBundleManager::Initialize();
  ASSERT_TRUE(bed_.RunUntil([&] { return op->IsDone(); }));
  EXPECT_EQ(bed_.server().RequestCount(path), GetParam().manifestRequests);
  EXPECT_EQ(AssetBundleManager::m_LoadedAssetBundles.at(folder).m_ReferencedCount,
            GetParam().referenceCount);
}

// Android drops the loaded manifest and fetches it anew: two requests and a fresh count of 1.
// Linux keeps it, so there is one request and the second call raises the count to 2.
INSTANTIATE_TEST_SUITE_P(Platforms, ManifestReloadTest,
                         ::testing::Values(ManifestReload{"Android", RuntimePlatform::Android, 2,
                                                          1},
                                           ManifestReload{"Linux", RuntimePlatform::Linux, 1, 2}),
                         test::CaseName());

// ----- Cache size -----

TEST(CacheSizeTextTest, MegabytesWithTwoDecimalsFromWholeKibibytes) {
  // In whole kibibytes, 1048575 bytes are 1023, and 1023 / 1024 = 0.999 rounds up to 1.00.
  // Likewise 5242880 + 10240 bytes are 5130 KiB, or 5.0098, shown as 5.01. The last case is typed
  // as 64 bits before the shift because 3 << 30 doesn't fit a 32-bit int; it also shows that large
  // sizes stay in megabytes.
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0.00"},
      {1023, "0.00"},
      {1024, "0.00"},
      {1048576, "1.00"},
      {1572864, "1.50"},
      {1048575, "1.00"},
      {5242880 + 10240, "5.01"},
      {std::uint64_t{3} << 30, "3072.00"},
  };
  for (const auto& [bytes, text] : cases)
    EXPECT_EQ(GUIControl::CacheSizeText(bytes), text) << bytes;
}

}  // namespace
}  // namespace kst::test
