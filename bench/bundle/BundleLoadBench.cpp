// Loading a region-sized bundle (a file of about 10 MB: terrain meshes, textures, a scene) from
// the download cache: file read, decompression and index, as a cached region load does it.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "platform/bundle/BundleReader.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/ContentHash.h"
#include "platform/bundle/DownloadCache.h"
#include "platform/bundle/MeshData.h"
#include "platform/core/Log.h"

namespace kst {
namespace {

namespace fs = std::filesystem;

// A terrain tile: a grid of side × side vertices with rough heights, uv and normals.
MeshData TerrainTile(int side, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> jitter(-0.02f, 0.02f);
  MeshData m;
  for (int z = 0; z < side; ++z) {
    for (int x = 0; x < side; ++x) {
      float h = 0.3f * std::sin(x * 0.07f) * std::cos(z * 0.05f) + jitter(rng);
      m.vertices.push_back({x / float(side - 1), h, z / float(side - 1)});
      m.uv.push_back({x / float(side - 1), z / float(side - 1)});
      m.normals.push_back(glm::normalize(glm::vec3{jitter(rng), 1.0f, jitter(rng)}));
    }
  }
  for (int z = 0; z + 1 < side; ++z) {
    for (int x = 0; x + 1 < side; ++x) {
      std::uint32_t i = z * side + x;
      m.triangles.insert(m.triangles.end(), {i, i + side, i + 1, i + 1, i + side, i + side + 1});
    }
  }
  return m;
}

std::vector<std::uint8_t> RegionBundle() {
  BundleWriter w;
  std::string scene = R"({"nodes": [)";
  for (int i = 0; i < 4000; ++i) {
    scene += R"({"name": "Marker)" + std::to_string(i) + R"(", "position": [1.5, 2.25, -3.125]},)";
  }
  scene += R"({"name": "Camera"}]})";
  w.Add("LOWRES_Bench", AssetKind::Scene, scene);
  for (unsigned i = 0; i < 4; ++i) w.AddMesh("n37e01" + std::to_string(i), TerrainTile(257, i));
  // Photo-like content does not compress: stand-in JPEG bytes.
  std::mt19937 rng(3);
  for (const char* name :
       {"texture_a", "texture_b", "texture_c", "texture_d", "texture_e", "texture_f"}) {
    std::vector<std::uint8_t> jpeg(1 << 20);
    for (auto& b : jpeg) b = static_cast<std::uint8_t>(rng());
    jpeg[0] = 0xff, jpeg[1] = 0xd8, jpeg[2] = 0xff;
    w.Add(name, AssetKind::Image, std::move(jpeg));
  }
  return w.Write();
}

struct CachedRegion {
  fs::path dir;
  std::vector<std::uint8_t> bytes = RegionBundle();
  std::string hash = ContentHash::Of(bytes);
  std::unique_ptr<DownloadCache> cache;

  CachedRegion() {
    Log::SetEcho(false);
    std::string pattern = (fs::temp_directory_path() / "kestrane-bench-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    cache = std::make_unique<DownloadCache>(dir);
    cache->Store("loader_bench", hash, bytes);
  }
  ~CachedRegion() {
    cache.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

CachedRegion& Region() {
  static CachedRegion region;
  return region;
}

void Describe(benchmark::State& state, const Bundle& bundle) {
  state.counters["file_MB"] = Region().bytes.size() / 1e6;
  state.counters["payload_MB"] = bundle.payloadBytes() / 1e6;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bundle.payloadBytes()));
}

void BM_LoadBundleFromCache(benchmark::State& state) {
  auto& region = Region();
  std::shared_ptr<const Bundle> bundle;
  for (auto _ : state) {
    bundle = region.cache->Load("loader_bench", region.hash);
    benchmark::DoNotOptimize(bundle->Find("n37e013"));
  }
  Describe(state, *bundle);
}
BENCHMARK(BM_LoadBundleFromCache)->Unit(benchmark::kMillisecond);

void BM_ReadBundleFromMemory(benchmark::State& state) {
  auto& region = Region();
  std::optional<Bundle> bundle;
  std::string error;
  for (auto _ : state) {
    bundle = BundleReader::Read(region.bytes, "loader_bench", error);
    benchmark::DoNotOptimize(bundle->Find("n37e013"));
  }
  Describe(state, *bundle);
}
BENCHMARK(BM_ReadBundleFromMemory)->Unit(benchmark::kMillisecond);

void BM_ContentHashOfBundle(benchmark::State& state) {
  auto& region = Region();
  for (auto _ : state) benchmark::DoNotOptimize(ContentHash::Of(region.bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * region.bytes.size()));
}
BENCHMARK(BM_ContentHashOfBundle)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kst
