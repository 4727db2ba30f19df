// The bundle manager against a real HTTP server on 127.0.0.1 serving bundles built by the tool.
#include "core/AssetBundleManager.h"

#include <gtest/gtest.h>

#include "core/BundleManagerFixture.h"
#include "core/BundlePlatform.h"
#include "platform/bundle/ContentHash.h"
#include "platform/bundle/DownloadCache.h"
#include "platform/bundle/FileBytes.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/scene/FieldSkipper.h"
#include "platform/scene/NodeTemplate.h"
#include "support/CaseName.h"

namespace kst::test {
namespace {

TEST_F(BundleManagerTest, ManifestComesFromTheServerAndIsCopiedForOfflineUse) {
  StartOnline();
  EXPECT_FALSE(AssetBundleManager::OfflineMode);
  EXPECT_EQ(AssetBundleManager::m_BaseDownloadingURL,
            bed_.server().Url("/_assetbundles/globe2019/Linux/"));
  EXPECT_EQ(Requests("Linux"), 1);
  // The hash listed in the manifest is the content hash of the bundle file as served. That is what
  // lets the same value check a download and find its cache entry.
  EXPECT_EQ(AssetBundleManager::m_AssetBundleManifest->GetAssetBundleHash("loader_a"),
            ContentHash::Of(bed_.BundleBytes("loader_a")));
  // The copy holds the manifest bundle exactly as downloaded.
  std::vector<std::uint8_t> copy;
  // The comparison is made on the bytes read back from disk, so a copy that was decoded and
  // written anew in another layout would fail.
  std::string error;
  ASSERT_TRUE(ReadFileBytes(AssetBundleManager::OfflineManifestPath(), copy, error, 1 << 20));
  EXPECT_EQ(copy, bed_.BundleBytes("Linux"));
  EXPECT_EQ(AssetBundleManager::OfflineManifestPath(), (bed_.persistentDir() / "Linux").string());
  // The manager node survives scene loads and the manifest operation is finished.
  Node* manager = bed_.engine().Find(AssetBundleManager::kNodeName);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->scene(), &bed_.engine().persistentScene());
  EXPECT_NE(manager->GetComponent<AssetBundleManager>(), nullptr);
  EXPECT_TRUE(AssetBundleManager::m_InProgressOperations.empty());
  EXPECT_TRUE(Log::ErrorLines().empty()) << Log::ErrorLines().front();
}

TEST_F(BundleManagerTest, ASecondLoadComesFromTheCacheWithoutARequest) {
  StartOnline();
  auto first = LoadTemplate("tile_piece", "piece");
  ASSERT_TRUE(first->GetAsset<NodeTemplate>());
  EXPECT_EQ(Requests("tile_piece"), 1);
  EXPECT_TRUE(AssetBundleManager::Cache().Has("tile_piece",
                                              ContentHash::Of(bed_.BundleBytes("tile_piece"))));

  // Unloaded and asked for again in the same run, and again in the next run.
  AssetBundleManager::UnloadAssetBundle("tile_piece");
  EXPECT_FALSE(Loaded("tile_piece"));
  ASSERT_TRUE(LoadTemplate("tile_piece", "piece")->GetAsset<NodeTemplate>());
  StartOnline();
  ASSERT_TRUE(LoadTemplate("tile_piece", "piece")->GetAsset<NodeTemplate>());
  // Three loads over two runs, and the single request belongs to the first. The manifest has to
  // stay fresh because it names the hash by which a cached bundle is accepted.
  EXPECT_EQ(Requests("tile_piece"), 1);
  // The manifest itself is always fetched fresh.
  EXPECT_EQ(Requests("Linux"), 2);
}

TEST_F(BundleManagerTest, TheSameBundleTwiceIsDownloadedOnceAndCountedTwice) {
  StartOnline();
  ASSERT_TRUE(LoadTemplate("tile_piece", "piece")->GetAsset<NodeTemplate>());
  ASSERT_TRUE(LoadTemplate("tile_piece", "piece")->GetAsset<NodeTemplate>());
  EXPECT_EQ(Requests("tile_piece"), 1);
  // A load that finds the bundle already loaded adds one reference and each unload takes one away.
  // The count goes from 2 to 1, and the bundle is dropped when the last reference goes.
  EXPECT_EQ(RefCount("tile_piece"), 2);

  AssetBundleManager::UnloadAssetBundle("tile_piece");
  EXPECT_EQ(RefCount("tile_piece"), 1);
  AssetBundleManager::UnloadAssetBundle("tile_piece");
  EXPECT_FALSE(Loaded("tile_piece"));
  // Unloading what is not loaded does nothing.
  AssetBundleManager::UnloadAssetBundle("tile_piece");
  AssetBundleManager::UnloadAssetBundle("never_loaded");
  EXPECT_EQ(AssetBundleManager::m_LoadedAssetBundles.size(), 1u);  // the manifest bundle
}

TEST_F(BundleManagerTest, ASecondRequestWhileDownloadingSharesTheDownloadWithoutAReference) {
  StartOnline();
  // No step is made between the two calls, so the second is sure to find the first one's download
  // still under way.
  auto a = AssetBundleManager::LoadAssetAsync("tile_piece", "piece", BundleAssetType::NodeTemplate);
  auto b = AssetBundleManager::LoadAssetAsync("tile_piece", "piece", BundleAssetType::NodeTemplate);
  EXPECT_EQ(AssetBundleManager::m_DownloadingWWWs.size(), 1u);
  ASSERT_TRUE(bed_.RunUntil([&] { return a->IsDone() && b->IsDone(); }));
  EXPECT_EQ(Requests("tile_piece"), 1);
  ASSERT_TRUE(a->GetAsset<NodeTemplate>());
  ASSERT_TRUE(b->GetAsset<NodeTemplate>());
  // The request that found the download in flight only learnt that it is being processed.
  EXPECT_EQ(RefCount("tile_piece"), 1);
}

TEST_F(BundleManagerTest, DependenciesAreLoadedWithTheBundleAndUnloadedWithIt) {
  StartOnline();
  auto op = AssetBundleManager::LoadLevelAsync("loader_a", "LOWRES_A", true);
  // The dependencies are recorded and their downloads queued within the call, so both can be
  // checked before the first step.
  EXPECT_EQ(AssetBundleManager::m_Dependencies["loader_a"], std::vector<std::string>{"shared"});
  EXPECT_TRUE(AssetBundleManager::m_DownloadingWWWs.contains("shared"));
  ASSERT_TRUE(bed_.RunUntil([&] { return op->IsDone(); }));
  EXPECT_TRUE(Loaded("loader_a"));
  EXPECT_TRUE(Loaded("shared"));
  // The scene's terrain uses the mesh of the bundle it depends on.
  Node* terrain = bed_.engine().Find("Terrain");
  ASSERT_NE(terrain, nullptr);
  ASSERT_NE(terrain->GetComponent<MeshFilter>()->mesh, nullptr);
  EXPECT_EQ(terrain->GetComponent<MeshFilter>()->mesh->vertexCount(), 4u);

  // Nobody unloads shared by name. Its one reference was taken on behalf of loader_a, and the
  // recorded dependency list is what lets the unload give it back.
  AssetBundleManager::UnloadAssetBundle("loader_a");
  EXPECT_FALSE(Loaded("loader_a"));
  EXPECT_FALSE(Loaded("shared"));
  EXPECT_FALSE(AssetBundleManager::m_Dependencies.contains("loader_a"));
  // The unloaded bundle's scene can no longer be loaded.
  EXPECT_FALSE(bed_.engine().HasScene("LOWRES_A"));
}

// The order of activeVariants is the order of preference. The expected value is the full bundle
// name, variant included, and the flag tells whether the fallback must be reported in the log.
struct VariantCase {
  const char* name;
  std::vector<std::string> activeVariants;
  std::string expected;
  bool ambiguityWarning;
};

class VariantPick : public BundleManagerTest, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(VariantPick, PicksTheFirstActiveVariantElseTheFirstListed) {
  StartOnline();
  // Both settings must be made before the load, since the variant is chosen from the active list
  // when the bundle is asked for.
  AssetBundleManager::m_LogMode = AssetBundleManager::LogMode::All;
  AssetBundleManager::m_ActiveVariants = GetParam().activeVariants;
  // The load names only the base, tex. The manager turns it into tex.a or tex.b, and the tables
  // and requests then use that full name.
  auto op = LoadTemplate("tex", "Marker");
  EXPECT_TRUE(Loaded(GetParam().expected));
  EXPECT_EQ(Requests(GetParam().expected), 1);
  auto marker = op->GetAsset<NodeTemplate>();
  ASSERT_TRUE(marker && marker->root);
  // tex.a's template has the child A, tex.b's the child B.
  EXPECT_NE(marker->root->FindChild(GetParam().expected == "tex.a" ? "A" : "B"), nullptr);
  // Comparing the two truth values checks both directions: the warning must appear in the fallback
  // case and must be absent when an active variant matched.
  EXPECT_EQ(HasLogLine("[AssetBundleManager] Ambigious asset bundle variant chosen because "
                       "there was no matching active variant: tex.b"),
            GetParam().ambiguityWarning);
}

// With c and a active, c matches no bundle and is passed over, so a gives tex.a. With none active
// the first listed, tex.b, is taken with a warning; with b first the same bundle is chosen without
// one.
INSTANTIATE_TEST_SUITE_P(
    Variants, VariantPick,
    ::testing::Values(VariantCase{"FirstActiveListed", {"a", "b"}, "tex.a", false},
                      VariantCase{"SecondActiveFirst", {"b", "a"}, "tex.b", false},
                      VariantCase{"UnknownThenListed", {"c", "a"}, "tex.a", false},
                      VariantCase{"NoneActiveWarnsOfTheChoice", {}, "tex.b", true}),
    test::CaseName());

TEST_F(BundleManagerTest, UnloadCompleteDestroysLoadedObjectsPlainUnloadKeepsThem) {
  StartOnline();
  auto kept = LoadTemplate("tile_piece", "piece")->GetAsset<NodeTemplate>();
  ASSERT_TRUE(kept && kept->root);
  AssetBundleManager::UnloadAssetBundle("tile_piece");
  ASSERT_TRUE(kept->root);
  // A plain unload leaves the template's root and meshes in place, so new copies can still be made
  // after the bundle has gone.
  Node* copy = kept->Instantiate();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->FindChild("Part")->GetComponent<MeshFilter>()->mesh->vertexCount(), 3u);

  // The bundle was unloaded above, so this loads it again and yields a second set of objects. Only
  // this set belongs to the bundle that is unloaded completely below.
  auto destroyed = LoadTemplate("tile_piece", "piece")->GetAsset<NodeTemplate>();
  ASSERT_TRUE(destroyed && destroyed->root);
  Node* second = destroyed->Instantiate();
  // Holding the mesh by shared pointer keeps the object itself valid through the unload. It is
  // emptied, not freed, so a live node that still refers to it does not dangle.
  std::shared_ptr<Mesh> mesh = second->FindChild("Part")->GetComponent<MeshFilter>()->mesh;
  ASSERT_EQ(mesh->vertexCount(), 3u);
  AssetBundleManager::UnloadAssetBundleComplete("tile_piece");
  EXPECT_FALSE(Loaded("tile_piece"));
  EXPECT_EQ(destroyed->root, nullptr);
  // A template without its root answers with null, so callers that may outlive a complete unload
  // have to check the result.
  EXPECT_EQ(destroyed->Instantiate(), nullptr);
  // The copy's mesh was loaded from the bundle too: it is empty now.
  EXPECT_EQ(mesh->vertexCount(), 0u);
  // What the plain unload kept is untouched.
  EXPECT_TRUE(kept->root);
  EXPECT_EQ(copy->FindChild("Part")->GetComponent<MeshFilter>()->mesh->vertexCount(), 3u);
}

TEST_F(BundleManagerTest, ABundleWhoseDependencyFailedIsHandedOutWithTheDependencysError) {
  // Only the dependency is taken away; the bundle that needs it is still served and downloads
  // normally.
  std::filesystem::remove(bed_.bundleDir() / "loader_gone");
  StartOnline();
  auto op = AssetBundleManager::LoadLevelAsync("loader_needs_gone", "LOWRES_Needs", true);
  ASSERT_TRUE(bed_.RunUntil([&] { return op->IsDone(); }));
  std::string error;
  // The bundle and the error come back together here. A filled error text therefore does not mean
  // that the bundle is missing; the returned pointer has to be checked by itself.
  EXPECT_NE(AssetBundleManager::GetLoadedAssetBundle("loader_needs_gone", error), nullptr);
  EXPECT_EQ(error, "Failed downloading bundle loader_gone from " + bed_.BundleUrl("loader_gone") +
                       ": HTTP/1.1 404 Not Found");
  // The scene still loads.
  EXPECT_NE(bed_.engine().Find("Needs"), nullptr);
}

TEST_F(BundleManagerTest, LogLinesOfTypeInfoAppearOnlyWhenAllAreAsked) {
  StartOnline();
  // The returned operation is not kept and no step follows: the lines looked for are written
  // during the call itself.
  AssetBundleManager::LoadAssetAsync("tile_piece", "piece", BundleAssetType::NodeTemplate);
  EXPECT_FALSE(HasLogLine("[AssetBundleManager]"));
  AssetBundleManager::m_LogMode = AssetBundleManager::LogMode::All;
  // The bundle is already being downloaded by the first call, yet the loading lines are still
  // written, because they come before the manager finds that download.
  AssetBundleManager::LoadAssetAsync("tile_piece", "piece", BundleAssetType::NodeTemplate);
  EXPECT_TRUE(HasLogLine("[AssetBundleManager] Loading piece from tile_piece bundle"));
  EXPECT_TRUE(HasLogLine("[AssetBundleManager] Loading Asset Bundle : tile_piece"));
  AssetBundleManager::Log(AssetBundleManager::LogType::Error, "an error");
  EXPECT_EQ(Log::ErrorLines().back(), "[AssetBundleManager] an error");
}

TEST_F(BundleManagerTest, StateDumpShowsTheTables) {
  StartOnline();
  LoadTemplate("tile_piece", "piece");
  // A field visitor that keeps only the lists of strings, by field name. The using declaration is
  // needed because the override below would otherwise hide the other Field overloads of the base.
  struct Collect : FieldSkipper {
    using FieldSkipper::Field;
    std::map<std::string, std::vector<std::string>> lists;
    void Field(std::string_view n, std::vector<std::string>& v) override {
      lists[std::string(n)] = v;
    }
  } collect;
  bed_.engine()
      .Find(AssetBundleManager::kNodeName)
      ->GetComponent<AssetBundleManager>()
      ->Fields(collect);
  // Each entry is the bundle's name, a colon and its reference count. The manifest bundle is in
  // the table like any other and holds one reference.
  EXPECT_EQ(collect.lists["m_LoadedAssetBundles"],
            (std::vector<std::string>{"Linux:1", "tile_piece:1"}));
  EXPECT_TRUE(collect.lists["m_DownloadingWWWs"].empty());
}

// ----- platform folders and addresses -----

TEST(BundlePlatformTest, FoldersByPlatform) {
  // The Windows editor has no folder of its own and gives an empty name, while the Windows player
  // gives Windows.
  const std::pair<RuntimePlatform, const char*> cases[] = {
      {RuntimePlatform::Android, "Android"}, {RuntimePlatform::IPhone, "iOS"},
      {RuntimePlatform::WebGL, "WebGL"},     {RuntimePlatform::WindowsPlayer, "Windows"},
      {RuntimePlatform::OSXPlayer, "OSX"},   {RuntimePlatform::Linux, "Linux"},
      {RuntimePlatform::WindowsEditor, ""},
  };
  for (const auto& [platform, folder] : cases)
    EXPECT_EQ(BundlePlatform::GetPlatformForAssetBundles(platform), folder);
}

TEST(BundlePlatformTest, BaseAddressGetsThePlatformFolderAndASlash) {
  Environment previous = Environment::Current();
  Environment android = Environment::LinuxDesktop([](std::string_view) { return std::nullopt; });
  android.SetPlatform(RuntimePlatform::Android);
  // The platform folder is taken from the current environment, so Android has to be set before the
  // address is built.
  Environment::SetCurrent(android);
  AssetBundleManager::SetSourceAssetBundleURL("https://host/_assetbundles/globe2019/");
  EXPECT_EQ(AssetBundleManager::m_BaseDownloadingURL,
            "https://host/_assetbundles/globe2019/Android/");
  // No "/" is put in before the folder.
  AssetBundleManager::SetSourceAssetBundleURL("https://host/b");
  EXPECT_EQ(AssetBundleManager::m_BaseDownloadingURL, "https://host/bAndroid/");
  // The base address is static and would otherwise carry over into later tests; the environment
  // goes back for the same reason.
  AssetBundleManager::ResetState();
  Environment::SetCurrent(previous);
}

TEST(BundlePlatformTest, OfflineAddressEscapesEverySegment) {
  Environment previous = Environment::Current();
  Environment e = Environment::LinuxDesktop([](std::string_view) { return std::nullopt; });
  // A percent sign becomes %25, a hash sign %23, a space %20 and a plus %2B, while slashes and
  // dots stay. An unescaped hash sign would start a fragment and cut the path short. The third
  // slash after file: is the start of the absolute path.
  const std::pair<const char*, const char*> cases[] = {
      {"/home/ana/.local/share/kestrane", "file:///home/ana/.local/share/kestrane/Linux"},
      {"/data/50%#x", "file:///data/50%25%23x/Linux"},
      {"/data/my data/k+s", "file:///data/my%20data/k%2Bs/Linux"},
      {"/data/a b+c", "file:///data/a%20b%2Bc/Linux"},
      {"/data/my data 50%", "file:///data/my%20data%2050%25/Linux"},
  };
  for (const auto& [dir, address] : cases) {
    e.SetPersistentDataPath(dir);
    Environment::SetCurrent(e);
    EXPECT_EQ(AssetBundleManager::OfflineManifestAddress(), address) << dir;
  }
  Environment::SetCurrent(previous);
}

}  // namespace
}  // namespace kst::test
