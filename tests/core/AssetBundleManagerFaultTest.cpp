// The bundle manager when things go wrong: the server away, pages and bundles damaged, loads
// asked for too early or with names that could leave the cache. After each fault the manager
// must still work.
#include <gtest/gtest.h>

#include "core/AssetBundleManager.h"
#include "core/BundleManagerFixture.h"
#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/BundleReader.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/ContentHash.h"
#include "platform/bundle/DownloadCache.h"
#include "platform/bundle/FileBytes.h"
#include "platform/render/Mesh.h"
#include "platform/scene/NodeTemplate.h"
#include "support/CaseName.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

// The string takes its length from the iterators, so zero bytes inside a bundle are kept and do
// not end it early.
std::string AsString(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// Three runs share one persistent directory: the first fills it online, the second has to live on
// what is there, and the third is online again.
TEST_F(BundleManagerTest, WithTheServerDownTheManifestComesFromTheOfflineCopy) {
  // A first run online leaves the offline copy and one cached bundle.
  StartOnline();
  ASSERT_TRUE(LoadTemplate("tile_piece", "piece")->GetAsset<NodeTemplate>());

  // The dead server has to be in place before the run initialises, since it is the probe during
  // initialisation that decides between online and offline mode.
  bed_.UseDeadServer();
  bed_.StartRun();
  // True here says that initialisation ran to its end, not that the server answered. It is also
  // true in the tests below where no manifest could be had.
  ASSERT_TRUE(bed_.InitializeManager());
  EXPECT_FALSE(bed_.ado().CanReachServer);
  EXPECT_EQ(bed_.ado().m_ServerResult, "Cannot connect to destination host");
  EXPECT_TRUE(HasLogLine("Cannot connect to destination host"));
  EXPECT_TRUE(AssetBundleManager::OfflineMode);
  EXPECT_TRUE(HasLogLine("OFFLINE Manifest loading from file://" + bed_.persistentDir().string() +
                         "/Linux"));
  ASSERT_TRUE(AssetBundleManager::m_AssetBundleManifest);

  // The cached bundle loads without network; one that was never cached fails.
  auto cached = LoadTemplate("tile_piece", "piece");
  EXPECT_TRUE(cached->GetAsset<NodeTemplate>());
  auto missing = LoadTemplate("tile_other", "piece");
  EXPECT_FALSE(missing->GetAsset<NodeTemplate>());
  EXPECT_TRUE(HasErrorLine("Failed downloading bundle tile_other from "));
  // The first run left no cached copy of this bundle, so the operation ends with a null asset and
  // an entry in the error table. A caller must look at the asset as well as at IsDone.
  auto mesh = AssetBundleManager::LoadAssetAsync("shared", "Grid", BundleAssetType::Mesh);
  ASSERT_TRUE(bed_.RunUntil([&] { return mesh->IsDone(); }));
  EXPECT_FALSE(mesh->GetAssetObject());
  // Errors are kept by bundle name. The text is built from the bundle's name, the full address it
  // was asked from and, after a colon, the reason given by the download.
  EXPECT_EQ(AssetBundleManager::m_DownloadingErrors["shared"],
            "Failed downloading bundle shared from " + AssetBundleManager::m_BaseDownloadingURL +
                "shared: Cannot connect to destination host");

  // Back online in the next run, everything works again.
  bed_.UseServer();
  // The new run also drops the errors recorded in the last one; otherwise the failure noted for
  // shared would end the next load at once.
  StartOnline();
  EXPECT_FALSE(AssetBundleManager::OfflineMode);
  auto online = AssetBundleManager::LoadAssetAsync("shared", "Grid", BundleAssetType::Mesh);
  ASSERT_TRUE(bed_.RunUntil([&] { return online->IsDone(); }));
  EXPECT_TRUE(online->GetAsset<Mesh>());
}

TEST_F(BundleManagerTest, AProbePageWithoutTheMarkerTextCountsAsUnreachable) {
  // The request itself succeeds with status 200, so there is no transport error to report and
  // m_ServerResult stays empty. It is the content of the page that makes the probe fail.
  bed_.server().SetRoute("/_assetbundles/index.html", {200, "<html>maintenance</html>"});
  bed_.StartRun();
  ASSERT_TRUE(bed_.InitializeManager());
  EXPECT_FALSE(bed_.ado().CanReachServer);
  EXPECT_EQ(bed_.ado().m_ServerResult, "");
  // There is no offline copy yet: the manifest fails like any download, and ordinary bundles
  // are refused.
  EXPECT_TRUE(AssetBundleManager::OfflineMode);
  EXPECT_FALSE(AssetBundleManager::m_AssetBundleManifest);
  // After a failed probe the manifest is looked for at the file address alone; the server is not
  // asked for it even though it does answer requests.
  EXPECT_EQ(Requests("Linux"), 0);
  EXPECT_TRUE(AssetBundleManager::m_DownloadingErrors["Linux"].starts_with(
      "Failed downloading bundle Linux from file://"));
  // Without a manifest the load is refused, and its operation is still open after three steps.
  // That differs from a failed download, which ends the operation, so waiting on a refused load
  // needs a limit of its own.
  auto op = AssetBundleManager::LoadLevelAsync("loader_a", "LOWRES_A", false);
  bed_.Step(3);
  EXPECT_FALSE(op->IsDone());
  EXPECT_TRUE(
      HasErrorLine(std::string("[AssetBundleManager] ") + AssetBundleManager::kPleaseInitialize));
}

TEST_F(BundleManagerTest, A404IsRecordedWithTheExactTextAndTheWaitingOperationEnds) {
  // The file goes away before the run while the manifest bundle stays as it was, so the load gets
  // as far as the request and fails there.
  fs::remove(bed_.bundleDir() / "loader_gone");
  StartOnline();
  auto op = AssetBundleManager::LoadLevelAsync("loader_gone", "LOWRES_Gone", false);
  ASSERT_TRUE(bed_.RunUntil([&] { return op->IsDone(); }));
  const std::string expected = "Failed downloading bundle loader_gone from " +
                               bed_.BundleUrl("loader_gone") + ": HTTP/1.1 404 Not Found";
  EXPECT_EQ(AssetBundleManager::m_DownloadingErrors["loader_gone"], expected);
  EXPECT_TRUE(HasLogLine("download.error = HTTP/1.1 404 Not Found " + expected));
  EXPECT_TRUE(HasErrorLine(expected));
  EXPECT_FALSE(Loaded("loader_gone"));
  EXPECT_TRUE(AssetBundleManager::m_DownloadingWWWs.empty());
  // The recorded error stays for the run: a later load reports it at once.
  auto again = AssetBundleManager::LoadLevelAsync("loader_gone", "LOWRES_Gone", false);
  // One step is enough, because the recorded error answers the operation and no new download has
  // to be waited for.
  bed_.Step();
  EXPECT_TRUE(again->IsDone());
  // Other bundles are unaffected.
  EXPECT_TRUE(LoadTemplate("tile_piece", "piece")->GetAsset<NodeTemplate>());
}

TEST_F(BundleManagerTest, AServerThatCutsTheBodyLeavesNothingCached) {
  const std::string body = AsString(bed_.BundleBytes("tile_piece"));
  // The route offers the whole body but closes the connection partway, so the failure comes from
  // the transfer and is reported as such, before any hash mismatch.
  bed_.server().SetRoute(ContentServerBed::BundlePath("tile_piece"),
                         {200, body, TestHttpServer::Behaviour::CloseMidBody});
  StartOnline();
  auto op = LoadTemplate("tile_piece", "piece");
  EXPECT_FALSE(op->GetAsset<NodeTemplate>());
  EXPECT_EQ(AssetBundleManager::m_DownloadingErrors["tile_piece"],
            "Failed downloading bundle tile_piece from " + bed_.BundleUrl("tile_piece") +
                ": Connection closed before the whole body arrived");
  // Cache entries are found by name and content hash together. The hash of the whole bundle is the
  // one a later load would look up, so that is the entry that must not exist after a cut transfer.
  const std::string hash = ContentHash::Of(bed_.BundleBytes("tile_piece"));
  EXPECT_FALSE(AssetBundleManager::Cache().Has("tile_piece", hash));

  // The next run downloads it again, now whole.
  bed_.server().SetRoute(ContentServerBed::BundlePath("tile_piece"), {200, body});
  StartOnline();
  EXPECT_TRUE(LoadTemplate("tile_piece", "piece")->GetAsset<NodeTemplate>());
  EXPECT_TRUE(AssetBundleManager::Cache().Has("tile_piece", hash));
}

// One way to damage a bundle: the case name and a change made in place on a copy of its bytes. The
// lambdas below capture nothing, which lets them convert to this plain function pointer.
struct Damage {
  const char* name;
  void (*apply)(std::vector<std::uint8_t>&);
};

// The manager fixture is already a googletest fixture, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second testing::Test base.
class DamagedBundle : public BundleManagerTest, public ::testing::WithParamInterface<Damage> {};

// The manifest goes on listing the hash of the good bytes while the server hands out the bad ones.
// Writing the good bytes back is therefore the whole repair; the manifest needs no change.
TEST_P(DamagedBundle, IsNeverCachedAndLoadsOnceRepaired) {
  const std::vector<std::uint8_t> good = bed_.BundleBytes("tile_piece");
  std::vector<std::uint8_t> bad = good;
  GetParam().apply(bad);
  bed_.WriteBundleBytes("tile_piece", bad);
  StartOnline();
  auto op = LoadTemplate("tile_piece", "piece");
  EXPECT_FALSE(op->GetAsset<NodeTemplate>());
  const std::string error = AssetBundleManager::m_DownloadingErrors["tile_piece"];
  EXPECT_TRUE(error.starts_with("Failed downloading bundle tile_piece from " +
                                bed_.BundleUrl("tile_piece") +
                                ": bundle tile_piece: content hash "))
      << error;
  // Zero bytes also shows that the offline copy of the manifest, written when the run started,
  // does not count towards this cache.
  EXPECT_EQ(AssetBundleManager::Cache().occupiedBytes(), 0u);

  bed_.WriteBundleBytes("tile_piece", good);
  StartOnline();
  EXPECT_TRUE(LoadTemplate("tile_piece", "piece")->GetAsset<NodeTemplate>());
  // The server's count runs on across runs: one request for the damaged bundle and one for the
  // repaired one. Nothing of the first download was reused.
  EXPECT_EQ(Requests("tile_piece"), 2);
  EXPECT_TRUE(AssetBundleManager::Cache().Has("tile_piece", ContentHash::Of(good)));
}

// Truncated and Empty change the length, while Corrupted flips a single bit in the fifth byte from
// the end and keeps the length, so a check of the size alone would let it through.
INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedBundle,
    ::testing::Values(
        Damage{"Truncated", [](std::vector<std::uint8_t>& b) { b.resize(b.size() / 2); }},
        Damage{"Corrupted", [](std::vector<std::uint8_t>& b) { b[b.size() - 5] ^= 0x40; }},
        Damage{"Empty", [](std::vector<std::uint8_t>& b) { b.clear(); }}),
    test::CaseName());

TEST_F(BundleManagerTest, ABundleThatDoesNotDecodeIsNeverCached) {
  // Bytes whose hash the manifest lists but which are no bundle: the hash check passes and the
  // decoder refuses them.
  const std::vector<std::uint8_t> junk(300, 0x5a);
  std::string error;
  auto manifest = AssetBundleManifest::FromBundle(
      *BundleReader::Read(bed_.BundleBytes("Linux"), "Linux", error), error);
  ASSERT_TRUE(manifest);
  AssetBundleManifest edited;
  // Each entry is a copy, so the manifest that was read stays unchanged. Only tile_piece gets the
  // hash and size of the junk; the other entries pass through as they are.
  for (auto entry : manifest->entries()) {
    if (entry.name == "tile_piece") {
      entry.hash = ContentHash::Of(junk);
      entry.size = junk.size();
    }
    edited.Add(entry);
  }
  // Both files have to be written before the run starts, because that is when the manifest is
  // fetched. With the old manifest the junk would already fail the hash check and never reach the
  // decoder.
  bed_.WriteBundleBytes("Linux", edited.WriteBundle());
  bed_.WriteBundleBytes("tile_piece", junk);
  StartOnline();
  EXPECT_FALSE(LoadTemplate("tile_piece", "piece")->GetAsset<NodeTemplate>());
  EXPECT_TRUE(AssetBundleManager::m_DownloadingErrors["tile_piece"].starts_with(
      "Failed downloading bundle tile_piece from " + bed_.BundleUrl("tile_piece") +
      ": bundle tile_piece: "))
      << AssetBundleManager::m_DownloadingErrors["tile_piece"];
  // A matching hash does not earn a place in the cache by itself: the bytes must decode as a
  // bundle too, or every later run would read the same junk from disk.
  EXPECT_FALSE(AssetBundleManager::Cache().Has("tile_piece", ContentHash::Of(junk)));
  EXPECT_EQ(AssetBundleManager::Cache().occupiedBytes(), 0u);
}

TEST_F(BundleManagerTest, ALoadBeforeTheManifestIsRefused) {
  bed_.StartRun();
  auto op =
      AssetBundleManager::LoadAssetAsync("tile_piece", "piece", BundleAssetType::NodeTemplate);
  // The refusal is logged inside the call itself, before any step, so it is the last error line at
  // this point.
  EXPECT_EQ(Log::ErrorLines().back(),
            std::string("[AssetBundleManager] ") + AssetBundleManager::kPleaseInitialize);
  EXPECT_TRUE(AssetBundleManager::m_DownloadingWWWs.empty());
  bed_.Step(3);
  EXPECT_FALSE(op->IsDone());
  EXPECT_EQ(bed_.server().totalRequests(), 0);
  // Once initialised, the same load works.
  ASSERT_TRUE(bed_.InitializeManager());
  // This is a new operation. The refused one is not taken up again by the later initialisation as
  // far as this test relies on it; callers ask anew.
  EXPECT_TRUE(LoadTemplate("tile_piece", "piece")->GetAsset<NodeTemplate>());
}

TEST_F(BundleManagerTest, ClearingTheCacheWhileABundleIsLoadedUnloadsItAndStartsAgain) {
  StartOnline();
  auto asset = LoadTemplate("tile_piece", "piece")->GetAsset<NodeTemplate>();
  ASSERT_TRUE(asset && asset->root);
  // The shared pointer keeps the bundle object alive after the manager drops it from its table, so
  // its state can still be asked for below.
  std::shared_ptr<AssetBundle> bundle =
      AssetBundleManager::m_LoadedAssetBundles.at("tile_piece").m_AssetBundle;
  // A Ref turns false once its node is destroyed, where a plain pointer would dangle and could not
  // be tested.
  Ref<Node> oldManager = bed_.engine().Find(AssetBundleManager::kNodeName);
  ASSERT_TRUE(oldManager);
  // Without this the check for an empty cache further down would pass even if clearing did
  // nothing.
  ASSERT_GT(AssetBundleManager::Cache().occupiedBytes(), 0u);

  // The unloading, the emptying of the cache and the removal of the node are all finished when
  // this returns. Only the new start needs further steps, which is why RunUntil follows.
  bed_.ado().CacheClearDownloads();
  EXPECT_FALSE(bundle->isLoaded());
  EXPECT_EQ(asset->root, nullptr);  // objects loaded from it went with it
  EXPECT_EQ(AssetBundleManager::Cache().occupiedBytes(), 0u);
  // The old manager node went at once; Initialize(true) probes again and makes a new one.
  EXPECT_FALSE(oldManager);
  EXPECT_EQ(bed_.engine().Find(AssetBundleManager::kNodeName), nullptr);
  EXPECT_TRUE(AssetBundleManager::m_LoadedAssetBundles.empty());
  // The node alone would not show that the new start is complete; the manifest operation must have
  // left the list as well before the manifest is read.
  ASSERT_TRUE(bed_.RunUntil([] {
    return Engine::Get().Find(AssetBundleManager::kNodeName) &&
           AssetBundleManager::m_InProgressOperations.empty();
  }));
  EXPECT_TRUE(AssetBundleManager::ClearCache);
  EXPECT_TRUE(AssetBundleManager::m_AssetBundleManifest);
  EXPECT_EQ(Requests("Linux"), 2);

  EXPECT_TRUE(LoadTemplate("tile_piece", "piece")->GetAsset<NodeTemplate>());
  // One download before the clearing and one after it. A count of 1 would mean that the cached
  // copy had survived.
  EXPECT_EQ(Requests("tile_piece"), 2);
}

TEST_F(BundleManagerTest, ACacheInUseElsewhereIsNotCleared) {
  StartOnline();
  ASSERT_TRUE(LoadTemplate("tile_piece", "piece")->GetAsset<NodeTemplate>());
  // Marking one entry is enough to block the clearing of the whole cache.
  AssetBundleManager::Cache().MarkInUse("tile_piece");
  Node* manager = bed_.engine().Find(AssetBundleManager::kNodeName);
  bed_.ado().CacheClearDownloads();
  EXPECT_EQ(Log::Lines().back(), "Cache not cleared.");
  EXPECT_GT(AssetBundleManager::Cache().occupiedBytes(), 0u);
  // The same pointer shows that the refusal comes before any teardown: the old node was neither
  // destroyed nor replaced, and the loaded bundle keeps its place in the table.
  EXPECT_EQ(bed_.engine().Find(AssetBundleManager::kNodeName), manager);
  EXPECT_TRUE(AssetBundleManager::m_LoadedAssetBundles.contains("tile_piece"));
  // Balances the mark set above, so that it does not outlast the test.
  AssetBundleManager::Cache().ReleaseInUse("tile_piece");
}

TEST_F(BundleManagerTest, HostileBundleNamesAreRefused) {
  StartOnline();
  const fs::path outside = bed_.persistentDir() / "escaped";
  // The names cover a climb to the parent, an absolute path, a separator inside the name, an empty
  // name, the parent directory itself and a leading dot.
  for (const std::string name : {"../escaped", "/etc/passwd", "a/b", "", "..", ".hidden"}) {
    // The log is emptied each time so that every name has to produce its own refusal; otherwise
    // the line of the first name would satisfy all the later checks.
    Log::Clear();
    auto op = AssetBundleManager::LoadLevelAsync(name, "LOWRES_A", false);
    EXPECT_TRUE(HasErrorLine("[AssetBundleManager] Refused bundle name")) << name;
    EXPECT_FALSE(AssetBundleManager::m_DownloadingWWWs.contains(name)) << name;
    bed_.Step();
    // A refused name ends its operation within one step, whereas a load made before the manifest
    // is there stays open.
    EXPECT_TRUE(op->IsDone()) << name;
  }
  EXPECT_EQ(bed_.server().totalRequests(), 2);  // the probe page and the manifest
  EXPECT_FALSE(fs::exists(outside));
  // The manager goes on working.
  EXPECT_TRUE(LoadTemplate("tile_piece", "piece")->GetAsset<NodeTemplate>());
}

TEST_F(BundleManagerTest, AManifestListingAHostileNameIsRefused) {
  // The tool refuses such names, so this manifest bundle is written by hand.
  BundleWriter writer;
  writer.Add("AssetBundleManifest", AssetKind::Manifest,
             std::string(R"({"format": "kestrane-bundle-manifest", "version": 1, "bundles": [
               {"name": "../../escaped", "hash": "e3b0c44298fc1c149afbf4c8996fb924",
                "dependencies": []}]})"));
  bed_.WriteBundleBytes("Linux", writer.Write());
  bed_.StartRun();
  // Initialisation still runs to its end. The manifest is refused as a whole rather than kept
  // without the bad entry, so no bundle can be loaded from it.
  ASSERT_TRUE(bed_.InitializeManager());
  EXPECT_FALSE(AssetBundleManager::m_AssetBundleManifest);
  EXPECT_TRUE(HasErrorLine("unusable name"));
}

}  // namespace
}  // namespace kst::test
