// A region opened from the download cache through the bundle manager, as the scene loader does
// it: a bundle file of about 10 MB (a scene of 5,000 nodes, terrain meshes, pictures) read from
// the cache, decompressed and indexed, then its scene built in place of the current one.

#include <benchmark/benchmark.h>

#include <string>

#include "core/AssetBundleManager.h"
#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/DownloadCache.h"
#include "platform/env/Environment.h"
#include "platform/scene/Engine.h"
#include "program/ProgramTables.h"
#include "support/CachedBundle.h"
#include "support/RegionBundleParts.h"

namespace kst {
namespace {

constexpr int kGroups = 50;
constexpr int kNodesPerGroup = 99;  // with the groups: 5,000 nodes

// The scene: 50 groups of 99 placed nodes; every tenth node draws a terrain tile.
std::string RegionScene() {
  std::string scene = R"({"assets": [)";
  for (int t = 0; t < 4; ++t) {
    scene += R"({"kind": "Mesh", "name": "tile)" + std::to_string(t) + R"(", "file": "n37e01)" +
             std::to_string(t) + R"("},)";
  }
  scene += R"({"kind": "Material", "name": "Terrain", "shader": "Standard"}], "nodes": [)";
  for (int g = 0; g < kGroups; ++g) {
    scene += R"({"name": "Group)" + std::to_string(g) + R"(", "children": [)";
    for (int n = 0; n < kNodesPerGroup; ++n) {
      scene += R"({"name": "Node)" + std::to_string(n) + R"(", "position": [)" + std::to_string(n) +
               ", 0.5, " + std::to_string(g) + R"(], "rotation": [0, )" + std::to_string(n % 360) +
               ", 0]";
      if (n % 10 == 0) {
        scene += R"(, "components": [{"type": "MeshFilter", "fields": {"mesh": "tile)" +
                 std::to_string(n % 4) +
                 R"("}}, {"type": "MeshRenderer", "fields": {"materials": ["Terrain"]}}])";
      }
      scene += n + 1 < kNodesPerGroup ? "}," : "}";
    }
    scene += g + 1 < kGroups ? "]}," : "]}";
  }
  return scene + "]}";
}

std::vector<std::uint8_t> RegionBundle() {
  BundleWriter w;
  w.Add("LOWRES_Bench", AssetKind::Scene, RegionScene());
  for (unsigned i = 0; i < 4; ++i)
    w.AddMesh("n37e01" + std::to_string(i), bench::TerrainTile(129, i, false));
  bench::AddStandInPictures(w, 9);
  return w.Write();
}

// The region in the download cache, made once for all benchmarks.
bench::CachedBundle& Region() {
  static bench::CachedBundle region("loader_bench", RegionBundle(), "BundleCache");
  return region;
}

// A running engine with the manager node, for one benchmark. The manifest is handed to the
// manager directly: the bundle comes from the cache, so nothing goes to a server.
struct ManagerRun {
  bench::CachedBundle& region = Region();
  Environment previous = Environment::Current();
  std::unique_ptr<Engine> engine;

  ManagerRun() {
    Environment environment =
        Environment::LinuxDesktop([](std::string_view) { return std::nullopt; });
    environment.SetPersistentDataPath(region.dir().string());
    Environment::SetCurrent(environment);
    SetUpProgramTables();
    DownloadCache::SetCurrent(&region.cache());
    engine = std::make_unique<Engine>();
    AssetBundleManifest manifest;
    manifest.Add({"loader_bench", "", region.hash(), {}});
    AssetBundleManager::m_AssetBundleManifest =
        std::make_shared<const AssetBundleManifest>(std::move(manifest));
    AssetBundleManager::m_BaseDownloadingURL = "http://127.0.0.1:9/Linux/";
    Node* node = Node::Create(AssetBundleManager::kNodeName);
    node->AddComponent<AssetBundleManager>();
    engine->MakePersistent(node);
    engine->Step(0.033f);
  }
  ~ManagerRun() {
    AssetBundleManager::ResetState();
    engine.reset();
    DownloadCache::SetCurrent(nullptr);
    Environment::SetCurrent(previous);
  }

  template <class Op>
  void RunUntilDone(const Op& op) {
    while (!op->IsDone()) engine->Step(0.033f);
  }
};

void BM_OpenBundleFromCache(benchmark::State& state) {
  ManagerRun run;
  for (auto _ : state) {
    auto op = AssetBundleManager::LoadAssetAsync("loader_bench", "n37e013", BundleAssetType::Mesh);
    run.RunUntilDone(op);
    benchmark::DoNotOptimize(op->GetAssetObject());
    state.PauseTiming();
    AssetBundleManager::UnloadAssetBundle("loader_bench");
    state.ResumeTiming();
  }
  state.counters["file_MB"] = run.region.bytes().size() / 1e6;
}
BENCHMARK(BM_OpenBundleFromCache)->Unit(benchmark::kMillisecond);

void BM_OpenRegionSceneFromCache(benchmark::State& state) {
  ManagerRun run;
  size_t nodes = 0;
  for (auto _ : state) {
    auto op = AssetBundleManager::LoadLevelAsync("loader_bench", "LOWRES_Bench", false);
    run.RunUntilDone(op);
    state.PauseTiming();
    nodes = 0;
    for (auto& root : run.engine->activeScene().roots()) nodes += 1 + root->childCount();
    AssetBundleManager::UnloadAssetBundle("loader_bench");
    run.engine->LoadScene("empty");
    run.engine->Step(0.033f);
    state.ResumeTiming();
  }
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["file_MB"] = run.region.bytes().size() / 1e6;
}
BENCHMARK(BM_OpenRegionSceneFromCache)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kst
