// Loading a region-sized bundle (a file of about 10 MB: terrain meshes, textures, a scene) from
// the download cache: file read, decompression and index, as a cached region load does it.

#include <benchmark/benchmark.h>

#include "platform/bundle/BundleReader.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/ContentHash.h"
#include "support/CachedBundle.h"
#include "support/RegionBundleParts.h"

namespace kst {
namespace {

std::vector<std::uint8_t> RegionBundle() {
  BundleWriter w;
  std::string scene = R"({"nodes": [)";
  for (int i = 0; i < 4000; ++i) {
    // Each marker ends in a comma; the camera added after the loop has none and so closes the list
    // as valid JSON.
    scene += R"({"name": "Marker)" + std::to_string(i) + R"(", "position": [1.5, 2.25, -3.125]},)";
  }
  scene += R"({"name": "Camera"}]})";
  w.Add("LOWRES_Bench", AssetKind::Scene, scene);
  // Names run from n37e010 to n37e013, the last being the one the benchmarks look up.
  for (unsigned i = 0; i < 4; ++i)
    w.AddMesh("n37e01" + std::to_string(i), bench::TerrainTile(257, i, true));
  bench::AddStandInPictures(w, 6);
  return w.Write();
}

bench::CachedBundle& Region() {
  // Built and written once, on the first call, which the benchmarks make before their timed loops.
  static bench::CachedBundle region("loader_bench", RegionBundle());
  return region;
}

void Describe(benchmark::State& state, const Bundle& bundle) {
  state.counters["file_MB"] = Region().bytes().size() / 1e6;
  state.counters["payload_MB"] = bundle.payloadBytes() / 1e6;
  // Throughput counts payload bytes, so it cannot be set directly beside that of
  // BM_ContentHashOfBundle, which counts the file's bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bundle.payloadBytes()));
}

void BM_LoadBundleFromCache(benchmark::State& state) {
  auto& region = Region();
  std::shared_ptr<const Bundle> bundle;
  for (auto _ : state) {
    // The last bundle outlives the loop because Describe reads its payload size; letting go of the
    // one before it is part of the timed work.
    bundle = region.cache().Load(region.name(), region.hash());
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
    // Starts from bytes already in memory, so the cache's file read is left out.
    bundle = BundleReader::Read(region.bytes(), region.name(), error);
    benchmark::DoNotOptimize(bundle->Find("n37e013"));
  }
  Describe(state, *bundle);
}
BENCHMARK(BM_ReadBundleFromMemory)->Unit(benchmark::kMillisecond);

void BM_ContentHashOfBundle(benchmark::State& state) {
  auto& region = Region();
  for (auto _ : state) benchmark::DoNotOptimize(ContentHash::Of(region.bytes()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * region.bytes().size()));
}
BENCHMARK(BM_ContentHashOfBundle)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kst
