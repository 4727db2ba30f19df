// A hostile content server, after an earlier run left the offline copy of the manifest and a
// cached bundle: answers to the probe and the manifest request that are no usable manifest, or
// that drip or never end, never replace the copy, and start-up goes on with it; bundles that
// drip or never end fail within their bounds.
#include <gtest/gtest.h>

#include <functional>

#include "core/AssetBundleManager.h"
#include "core/BundleManagerFixture.h"
#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/BundleReader.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/FileBytes.h"
#include "platform/core/BuildSettings.h"
#include "platform/scene/NodeTemplate.h"
#include "support/CaseName.h"

namespace kst::test {
namespace {

std::string AsString(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// A manifest bundle whose manifest text is text.
std::string ManifestBundle(const std::string& text) {
  BundleWriter writer;
  writer.Add(std::string(AssetBundleManifest::kAssetName), AssetKind::Manifest, text);
  return AsString(writer.Write());
}

using RouteFor = std::function<TestHttpServer::Route(const std::vector<std::uint8_t>&)>;

// An answer with a manifest bundle that lists the one entry.
RouteFor Listing(std::string entry) {
  return [entry](const auto&) {
    return TestHttpServer::Route{
        200, ManifestBundle(R"({"format": "kestrane-bundle-manifest", "version": 1, "bundles": [)" +
                            entry + "]}")};
  };
}

struct HostileManifest {
  const char* name;
  // The route the server answers the manifest request with, given the real manifest bundle.
  RouteFor route;
  const char* why;  // what the error line gives as the reason
};

void PrintTo(const HostileManifest& h, std::ostream* os) {
  *os << h.name;
}

class HostileManifestTest : public BundleManagerTest,
                            public ::testing::WithParamInterface<HostileManifest> {};

TEST_P(HostileManifestTest, KeepsTheOfflineCopyAndStartsWithIt) {
  StartOnline();
  ASSERT_TRUE(LoadTemplate("tile_piece", "piece")->GetAsset<NodeTemplate>());
  std::vector<std::uint8_t> copy;
  std::string error;
  ASSERT_TRUE(ReadFileBytes(AssetBundleManager::OfflineManifestPath(), copy, error, 1 << 20));
  ASSERT_EQ(copy, bed_.BundleBytes("Linux"));

  bed_.server().SetRoute(ContentServerBed::BundlePath("Linux"),
                         GetParam().route(bed_.BundleBytes("Linux")));
  BuildSettings::Global().Set("RequestDeadlineSeconds", "1");
  bed_.StartRun();
  ASSERT_TRUE(bed_.InitializeManager());
  EXPECT_TRUE(bed_.ado().CanReachServer);
  EXPECT_TRUE(HasErrorLine(std::string("[AssetBundleManager] Linux: ") + GetParam().why +
                           "; the offline copy of the manifest is used"))
      << ::testing::PrintToString(Log::ErrorLines());
  EXPECT_TRUE(AssetBundleManager::OfflineMode);
  ASSERT_TRUE(AssetBundleManager::m_AssetBundleManifest);
  std::vector<std::uint8_t> kept;
  ASSERT_TRUE(ReadFileBytes(AssetBundleManager::OfflineManifestPath(), kept, error, 1 << 20));
  EXPECT_EQ(kept, copy);
  EXPECT_TRUE(LoadTemplate("tile_piece", "piece")->GetAsset<NodeTemplate>());
}

using B = TestHttpServer::Behaviour;
INSTANTIATE_TEST_SUITE_P(
    Server, HostileManifestTest,
    ::testing::Values(
        HostileManifest{"NotABundle",
                        [](const auto&) {
                          return TestHttpServer::Route{200, "junk"};
                        },
                        "bundle Linux: not a bundle (bad magic)"},
        HostileManifest{"ABundleWithoutAManifest",
                        [](const auto&) {
                          BundleWriter writer;
                          writer.Add("Grid", AssetKind::Mesh, "{}");
                          return TestHttpServer::Route{200, AsString(writer.Write())};
                        },
                        "bundle Linux: no manifest asset"},
        HostileManifest{
            "ANameThatLeavesTheFolder",
            Listing(R"({"name": "../../etc", "hash": "00000000000000000000000000000000"})"),
            "manifest: bundle 0: unusable name"},
        HostileManifest{"AnIllFormedHash", Listing(R"({"name": "shared", "hash": "not a hash"})"),
                        "manifest: bundle 0: ill-formed hash"},
        HostileManifest{"DeepNesting",
                        [](const auto&) {
                          return TestHttpServer::Route{200,
                                                       ManifestBundle(std::string(1 << 20, '[') +
                                                                      std::string(1 << 20, ']'))};
                        },
                        "manifest: nested deeper than the format"},
        HostileManifest{"NotFound",
                        [](const auto&) {
                          return TestHttpServer::Route{404, "gone"};
                        },
                        "HTTP/1.1 404 Not Found"},
        HostileManifest{"Dripping",
                        [](const auto& real) {
                          return TestHttpServer::Route{200, AsString(real), B::Drip};
                        },
                        "Request timeout"},
        HostileManifest{"WithoutEnd",
                        [](const auto& real) {
                          return TestHttpServer::Route{200, AsString(real), B::Endless};
                        },
                        "Response too large"}),
    CaseName());

// The probe page dripping or without end: start-up does not wait for it beyond its deadline or
// its size, and goes on offline.
class HostileProbeTest : public BundleManagerTest,
                         public ::testing::WithParamInterface<TestHttpServer::Behaviour> {};

TEST_P(HostileProbeTest, StartUpGoesOnWithTheOfflineCopy) {
  StartOnline();
  ASSERT_TRUE(LoadTemplate("tile_piece", "piece")->GetAsset<NodeTemplate>());
  bed_.server().SetRoute("/_assetbundles/index.html",
                         {200, std::string(ContentServerBed::kMarkerText), GetParam()});
  BuildSettings::Global().Set("RequestDeadlineSeconds", "1");
  bed_.StartRun();
  ASSERT_TRUE(bed_.InitializeManager());
  EXPECT_FALSE(bed_.ado().CanReachServer);
  EXPECT_EQ(bed_.ado().m_ServerResult,
            GetParam() == B::Drip ? "Request timeout" : "Response too large");
  EXPECT_TRUE(AssetBundleManager::OfflineMode);
  ASSERT_TRUE(AssetBundleManager::m_AssetBundleManifest);
  EXPECT_TRUE(LoadTemplate("tile_piece", "piece")->GetAsset<NodeTemplate>());
}

INSTANTIATE_TEST_SUITE_P(Server, HostileProbeTest, ::testing::Values(B::Drip, B::Endless),
                         [](const auto& info) {
                           return std::string(info.param == B::Drip ? "Dripping" : "WithoutEnd");
                         });

// A bundle dripping or without end: the load fails (the bundle's deadline, the size the
// manifest lists) and nothing of it is cached.
class HostileBundleBodyTest : public BundleManagerTest,
                              public ::testing::WithParamInterface<TestHttpServer::Behaviour> {};

TEST_P(HostileBundleBodyTest, FailsWithinItsBoundsAndIsNotCached) {
  BuildSettings::Global().Set("BundleDeadlineSeconds", "1");
  StartOnline();
  const auto real = bed_.BundleBytes("tile_piece");
  bed_.server().SetRoute(ContentServerBed::BundlePath("tile_piece"),
                         {200, AsString(real), GetParam()});
  EXPECT_FALSE(LoadTemplate("tile_piece", "piece")->GetAsset<NodeTemplate>());
  EXPECT_EQ(AssetBundleManager::m_DownloadingErrors["tile_piece"],
            "Failed downloading bundle tile_piece from " + bed_.BundleUrl("tile_piece") + ": " +
                (GetParam() == B::Drip ? "Request timeout" : "Response too large"));
  EXPECT_EQ(AssetBundleManager::Cache().occupiedBytes(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Server, HostileBundleBodyTest, ::testing::Values(B::Drip, B::Endless),
                         [](const auto& info) {
                           return std::string(info.param == B::Drip ? "Dripping" : "WithoutEnd");
                         });

}  // namespace
}  // namespace kst::test
