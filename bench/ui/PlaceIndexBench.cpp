// The position panel's search by name over the index the content step builds (every place of the
// cities dump): loading the index the first time the panel opens, and the lookup that each
// keystroke makes, for queries that grow letter by letter as a person types them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ui/PlaceIndex.h"

namespace kst {
namespace {

std::string IndexPath() {
  return std::string(KST_BUILD_CONTENT_DIR) + "/places/places.idx";
}

void BM_PlaceIndexLoad(benchmark::State& state) {
  if (!std::filesystem::exists(IndexPath())) {
    state.SkipWithError("place index not built (scripts/content.sh)");
    return;
  }
  for (auto _ : state) {
    std::string error;
    auto index = PlaceIndex::Load(IndexPath(), error);
    benchmark::DoNotOptimize(index);
  }
}
BENCHMARK(BM_PlaceIndexLoad)->Unit(benchmark::kMillisecond);

// Every prefix of the typed words, one lookup each: the keystrokes of typing them.
void BM_PlaceIndexKeystroke(benchmark::State& state) {
  std::string error;
  const auto index = PlaceIndex::Load(IndexPath(), error);
  if (!index) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::vector<std::string> words = {"tokyo",  "sao paulo",  "koln", "new york",
                                          "san",    "a",          "st",   "mount everest",
                                          "Zürich", "los angeles"};
  std::vector<std::string> keystrokes;
  for (const std::string& w : words)
    for (size_t n = 1; n <= w.size(); ++n) keystrokes.push_back(w.substr(0, n));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(index->Suggest(keystrokes[i]));
    i = (i + 1) % keystrokes.size();
  }
  state.counters["keystrokes"] = static_cast<double>(keystrokes.size());
}
BENCHMARK(BM_PlaceIndexKeystroke)->Unit(benchmark::kMicrosecond);

// The worst keystroke: a single common letter, whose keys span a large part of the index.
void BM_PlaceIndexOneLetter(benchmark::State& state) {
  std::string error;
  const auto index = PlaceIndex::Load(IndexPath(), error);
  if (!index) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(index->Suggest("s"));
}
BENCHMARK(BM_PlaceIndexOneLetter)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kst
