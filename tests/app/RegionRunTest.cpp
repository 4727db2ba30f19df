// The program with the built region content, headless: the region commands load their region's
// scene, flying low loads the detailed tiles near the target over HTTP and moving on drops them,
// the download cache serves them the next time, and leaving the region brings the globe back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/GlobeContent.h"
#include "support/CaseName.h"
#include "support/ProcessRun.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Runs the built program as a child process with commands and input scripted by frame number, then
// judges it only by the JSON dump it leaves and by the requests a local HTTP server counted.
// RunProgram produces the dump, and the small readers around it pick out components, nodes, loaded
// tiles and error lines. Runs that share a TempDir share the data directory, and with it the
// download cache. The damage tests replace one bundle's route before the program starts, so its
// first request already meets the damage. Without the built content each test skips itself.
const std::string kBundlePath = "/_assetbundles/globe2019/Linux/";

// An empty or incomplete file makes the parse throw, so a half-written dump cannot pass for a dump
// without nodes.
json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str());
}

// The fields of the first component of `type`, and the path of its node.
json FieldsOf(const json& dump, const std::string& type, std::string* path = nullptr) {
  for (const auto& node : dump["nodes"])
    for (const auto& component : node["components"])
      if (component["type"] == type) {
        if (path) *path = node["path"];
        return component["fields"];
      }
  // Becomes a JSON null, which callers test with is_null() to prove a component absent. In that
  // case `path` keeps the value it had.
  return nullptr;
}

std::set<std::string> LoadedTileBundles(const json& dump) {
  std::set<std::string> tiles;
  const json manager = FieldsOf(dump, "AssetBundleManager");
  for (const auto& entry : manager["m_LoadedAssetBundles"]) {
    const std::string name = entry.get<std::string>();
    // Entries may carry a suffix after a colon, so "tile_n37e014:x" is stored as "tile_n37e014".
    // Without a colon, find gives npos and the whole name is kept. The bare name can then be
    // appended to kBundlePath to ask for its request count.
    if (name.starts_with("tile_")) tiles.insert(name.substr(0, name.find(':')));
  }
  return tiles;
}

// Runs the program in `dir` with its data directory there; returns the dump.
json RunProgram(const TempDir& dir, std::vector<std::string> args) {
  const fs::path dump = dir / "dump.json";
  // The flight test runs twice in one directory. If the second run wrote no dump, the first run's
  // file would otherwise be read as its result.
  fs::remove(dump);
  args.insert(args.end(),
              {"--headless", "--data-dir", (dir / "data").string(), "--dump", dump.string()});
  ProcessRun run = ProcessRun::Of(KST_KESTRANE_EXE, args, dir.path());
  // An ASSERT cannot be used in a function that returns a value, so a failed run is recorded here
  // and the dump, if there is one, is still read.
  EXPECT_EQ(run.status, 0) << run.err;
  return fs::exists(dump) ? ReadJson(dump) : json();
}

struct RegionCase {
  const char* name;
  const char* command;
  const char* bundle;
  const char* region;  // the tile manager's node
};

// In each row the bundle is "loader_" followed by the region's node name in lower case, as in
// "loader_grandcanyon" for "GrandCanyon".
constexpr RegionCase kDemoRegions[] = {
    {"Sicily", "LoadTileDemo1", "loader_sizilien", "Sizilien"},
    {"Grand Canyon", "LoadTileDemo2", "loader_grandcanyon", "GrandCanyon"},
    {"Chimborazo", "LoadTileDemo3", "loader_chimborazo", "Chimborazo"},
    {"Eye of Africa", "LoadTileDemo4", "loader_eyeofafrica", "EyeOfAfrica"},
    {"Bangladesh", "LoadTileDemo5", "loader_bangladesh", "Bangladesh"},
    {"Bali", "LoadTileDemo6", "loader_demoindonesiabali", "DemoIndonesiaBali"},
};

class DemoRegionRun : public ::testing::TestWithParam<RegionCase> {};

TEST_P(DemoRegionRun, LoadsTheRegionSceneWithItsTileManagerAndTiles) {
  if (!GlobeContent::Available())
    GTEST_SKIP() << "the built content is missing (scripts/content.sh)";
  const RegionCase& c = GetParam();
  TempDir dir;
  // The command comes at frame 10 of 30, which leaves about 20 frames for the scene to load before
  // the dump.
  const json dump =
      RunProgram(dir, {"--frames", "30", "--command", std::string(c.command) + "@10"});
  EXPECT_EQ(FieldsOf(dump, "ApplicationData")["m_SceneName"], c.bundle);
  std::string managerPath;
  const json manager = FieldsOf(dump, "TileManager", &managerPath);
  // Has to stop the test here, because indexing the null result below would throw.
  ASSERT_TRUE(manager.is_object()) << "no tile manager";
  EXPECT_EQ(managerPath, c.region);
  // With an empty map the loop below would check nothing and still pass.
  ASSERT_FALSE(manager["m_Map"].empty());
  for (const auto& tile : manager["m_Map"]) {
    const std::string path = tile.get<std::string>();
    EXPECT_TRUE(path.starts_with(managerPath + "/")) << path;
    // A slash and seven characters make 8, so for "Sizilien" the path has 8 + 8 = 16 characters. A
    // node deeper below the tile would be longer and fail.
    EXPECT_EQ(path.size(), managerPath.size() + 8) << path;  // "/N37E014"
  }
  EXPECT_EQ(manager["cam"], "_Scene/Camera");
  EXPECT_EQ(dump["errorLog"], json::array()) << dump["errorLog"].dump(1);
}

INSTANTIATE_TEST_SUITE_P(Cases, DemoRegionRun, ::testing::ValuesIn(kDemoRegions), CaseName());

TEST(RegionFlightRun, LowFlightLoadsNearbyTilesOverHttpMovingOnDropsThemAndTheCacheKeepsThem) {
  if (!GlobeContent::Available())
    GTEST_SKIP() << "the built content is missing (scripts/content.sh)";
  TempDir dir;
  TestHttpServer server(fs::path(KST_BUILD_CONTENT_DIR) / "server");
  const std::vector<std::string> serve = {"--set", "ContentServerRoot=" + server.Url("")};
  // Down to 10 units over the middle of Sicily; the second run then goes on westward.
  auto flight = [&](const char* frames, std::vector<std::string> more) {
    // The scroll begins 40 frames after the load command, so that the region is open before the
    // camera goes down.
    std::vector<std::string> args = {"--set",     "ContentServerRoot=" + server.Url(""),
                                     "--frames",  frames,
                                     "--command", "LoadTileDemo1@10",
                                     "--input",   "scroll:0.03@50-59"};
    args.insert(args.end(), more.begin(), more.end());
    return RunProgram(dir, args);
  };
  // Both flights use the same `dir` and the same server, so the cache and the request counts carry
  // over from this run to the next.
  const json near = flight("80", {});
  const std::set<std::string> nearTiles = LoadedTileBundles(near);
  EXPECT_TRUE(nearTiles.contains("tile_n37e014")) << json(nearTiles).dump();
  EXPECT_FALSE(nearTiles.contains("tile_n36e012")) << "far from the target";
  // One request for each tile, neither none nor a repeat. The same check after the second run
  // still expects 1, as a tile fetched again would raise its count to 2.
  for (const std::string& tile : nearTiles) EXPECT_EQ(server.RequestCount(kBundlePath + tile), 1);
  EXPECT_EQ(FieldsOf(near, "GUIControl")["DisplayDownloadCounter"], 0);

  // Repeats the first flight up to frame 59, so the same tiles are needed again before the key
  // moves the view away. The 10 frames after the key's last one let the loading settle.
  const json moved = flight("220", {"--input", "key:A@70-210"});
  const std::set<std::string> movedTiles = LoadedTileBundles(moved);
  // Westward: the eastern tiles went, the western ones came.
  EXPECT_FALSE(movedTiles.contains("tile_n37e014")) << json(movedTiles).dump();
  EXPECT_FALSE(movedTiles.contains("tile_n38e014")) << json(movedTiles).dump();
  EXPECT_TRUE(movedTiles.contains("tile_n37e012")) << json(movedTiles).dump();
  // The second run found the first run's tiles in the download cache.
  for (const std::string& tile : nearTiles) EXPECT_EQ(server.RequestCount(kBundlePath + tile), 1);
  EXPECT_EQ(moved["errorLog"], json::array()) << moved["errorLog"].dump(1);
}

TEST(RegionFlightRun, LeavingTheRegionReturnsToTheGlobeWithNoRegionNodeLeft) {
  if (!GlobeContent::Available())
    GTEST_SKIP() << "the built content is missing (scripts/content.sh)";
  TempDir dir;
  // The order matters: open the region at frame 10, go down during 15 to 24 so that tile loading
  // may be under way, leave at 32, and keep 8 frames for the clean-up.
  const json dump = RunProgram(dir, {"--frames", "40", "--command", "LoadTileDemo2@10", "--input",
                                     "scroll:0.03@15-24", "--command", "TileSceneRemover@32"});
  EXPECT_TRUE(FieldsOf(dump, "TileManager").is_null());
  for (const auto& node : dump["nodes"]) {
    const std::string path = node["path"];
    EXPECT_FALSE(path.starts_with("GrandCanyon")) << path;
    EXPECT_FALSE(path.starts_with("_Scene")) << path;
  }
  // Stays false when the globe's node is missing from the dump, so a lost globe fails the test
  // just as a hidden one does.
  bool globeShown = false;
  for (const auto& node : dump["nodes"])
    if (node["path"] == "Root/GlobeBase/globe") globeShown = node["activeInHierarchy"];
  EXPECT_TRUE(globeShown);
  EXPECT_EQ(dump["errorLog"], json::array()) << dump["errorLog"].dump(1);
}

// A bundle served damaged: its bytes cut short, bytes in its middle changed, or the server not
// having it at all although the manifest lists it.
enum class Damage { Truncated, Corrupted, Missing, CutMidBody };

struct DamageCase {
  const char* name;
  Damage damage;
};

constexpr DamageCase kDamages[] = {
    {"truncated", Damage::Truncated},
    {"corrupted", Damage::Corrupted},
    {"missing", Damage::Missing},
    {"cut off mid-body", Damage::CutMidBody},
};

// Binary mode keeps the bundle's bytes as they are. A file that cannot be opened gives an empty
// string, which the size check in Damaged catches.
std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Serves `bundle` of the built content damaged.
void Damaged(TestHttpServer& server, const std::string& bundle, Damage damage) {
  // substr(1) drops the leading slash. Joining an absolute path with `/` would discard the content
  // directory in front of it.
  const std::string bytes =
      FileText(fs::path(KST_BUILD_CONTENT_DIR) / "server" / kBundlePath.substr(1) / bundle);
  // Also guarantees room for the changed stretch: 1001 bytes give 500 to 563, well inside. A
  // failure here only leaves this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to
  // stop as well.
  ASSERT_GT(bytes.size(), 1000u) << bundle;
  TestHttpServer::Route route;
  switch (damage) {
    case Damage::Truncated:
      // Here the route's whole body is the first half, whereas CutMidBody keeps the full body and
      // has the connection closed during it.
      route.body = bytes.substr(0, bytes.size() / 2);
      break;
    case Damage::Corrupted:
      route.body = bytes;
      // XOR with a non-zero value changes each of the 64 bytes while the length stays the same, so
      // the size alone does not reveal the damage. For 2000 bytes these are 1000 to 1063.
      for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) route.body[i] ^= 0x5a;
      break;
    case Damage::Missing:
      route.status = 404;
      route.body = "not here";
      break;
    case Damage::CutMidBody:
      route.body = bytes;
      route.behaviour = TestHttpServer::Behaviour::CloseMidBody;
      break;
  }
  server.SetRoute(kBundlePath + bundle, route);
}

bool ErrorNames(const json& dump, const std::string& what) {
  for (const auto& line : dump["errorLog"])
    if (line.get<std::string>().find(what) != std::string::npos) return true;
  return false;
}

// The pointer leads into `dump`, so the dump must outlive it. Null means that no node has this
// exact path.
const json* NodeOf(const json& dump, const std::string& path) {
  for (const auto& node : dump["nodes"])
    if (node["path"] == path) return &node;
  return nullptr;
}

class DamagedTileRun : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedTileRun, KeepsTheCoarseTileWithAClearLineAndLoadsTheOthers) {
  if (!GlobeContent::Available())
    GTEST_SKIP() << "the built content is missing (scripts/content.sh)";
  TempDir dir;
  TestHttpServer server(fs::path(KST_BUILD_CONTENT_DIR) / "server");
  ASSERT_NO_FATAL_FAILURE(Damaged(server, "tile_n37e014", GetParam().damage));
  const json dump =
      RunProgram(dir, {"--set", "ContentServerRoot=" + server.Url(""), "--frames", "80",
                       "--command", "LoadTileDemo1@10", "--input", "scroll:0.03@50-59"});
  // Shows that the damaged route was really asked for. The count may be higher, so repeated
  // attempts are allowed.
  EXPECT_GE(server.RequestCount(kBundlePath + "tile_n37e014"), 1);
  EXPECT_TRUE(ErrorNames(dump, "tile_n37e014")) << dump["errorLog"].dump(1);
  // The damaged tile shows its coarse mesh and holds no model; its neighbour has its model.
  const std::set<std::string> loaded = LoadedTileBundles(dump);
  EXPECT_FALSE(loaded.contains("tile_n37e014"));
  // The neighbour comes from the same server in the same run, so one bad bundle must not hold up
  // the rest.
  EXPECT_TRUE(loaded.contains("tile_n37e013")) << json(loaded).dump();
  const json* tile = NodeOf(dump, "Sizilien/N37E014");
  ASSERT_NE(tile, nullptr);
  for (const auto& component : (*tile)["components"])
    if (component["type"] == "MeshRenderer") EXPECT_TRUE(component["enabled"].get<bool>());
  // The trailing slash limits the check to nodes below the tile. The tile's own node,
  // "Sizilien/N37E014", must remain.
  for (const auto& node : dump["nodes"])
    EXPECT_FALSE(node["path"].get<std::string>().starts_with("Sizilien/N37E014/")) << node["path"];
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedTileRun, ::testing::ValuesIn(kDamages), CaseName());

class DamagedRegionRun : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedRegionRun, OpensNothingSaysWhyAndLeavesTheGlobeAsItWas) {
  if (!GlobeContent::Available())
    GTEST_SKIP() << "the built content is missing (scripts/content.sh)";
  TempDir dir;
  TestHttpServer server(fs::path(KST_BUILD_CONTENT_DIR) / "server");
  // The damage hits the bundle that brings the region's scene, not a single tile, so here the
  // region must not open at all.
  ASSERT_NO_FATAL_FAILURE(Damaged(server, "loader_sizilien", GetParam().damage));
  const json dump = RunProgram(dir, {"--set", "ContentServerRoot=" + server.Url(""), "--frames",
                                     "60", "--command", "LoadTileDemo1@10"});
  EXPECT_TRUE(ErrorNames(dump, "loader_sizilien")) << dump["errorLog"].dump(1);
  EXPECT_TRUE(FieldsOf(dump, "TileManager").is_null());
  // A prefix match covers the root nodes and everything beneath them, so a partly opened scene is
  // noticed too.
  for (const auto& node : dump["nodes"]) {
    const std::string path = node["path"];
    EXPECT_FALSE(path.starts_with("Sizilien")) << path;
    EXPECT_FALSE(path.starts_with("_Scene")) << path;
  }
  const json* globe = NodeOf(dump, "Root/GlobeBase/globe");
  ASSERT_NE(globe, nullptr);
  EXPECT_TRUE((*globe)["activeSelf"].get<bool>());
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedRegionRun, ::testing::ValuesIn(kDamages), CaseName());

}  // namespace
}  // namespace kst::test
