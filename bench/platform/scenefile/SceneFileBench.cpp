// Cost of reading a scene file and of writing the state dump, for a scene the size of the globe
// with its labels: 2,000 nodes in groups of 100, each with a component of eight fields, two of
// them references by path.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scenefile/ComponentRegistry.h"
#include "platform/scenefile/SceneFileLoader.h"
#include "platform/scenefile/StateDump.h"

namespace kst {
namespace {

// One component of the generated scene. Its eight fields cover text, numbers, a flag, vectors and
// two references, so a load or a dump goes through Fields with several kinds of value for each of
// the 2,000 labels.
class Label : public Component {
  KST_COMPONENT(Label)
 public:
  std::string text;
  float size = 0;
  int rank = 0;
  bool shadow = false;
  Vec3 offset{0};
  Vec4 color{1};
  Ref<Node> anchor;
  Ref<Label> next;
  // The names given here are the keys under "fields" in the text that BigScene writes, so a field
  // renamed in one place must be renamed in the other.
  void Fields(FieldVisitor& v) override {
    Visit(v, "text", text);
    Visit(v, "size", size);
    Visit(v, "rank", rank);
    Visit(v, "shadow", shadow);
    Visit(v, "offset", offset);
    Visit(v, "color", color);
    Visit(v, "anchor", anchor);
    Visit(v, "next", next);
  }
};

// Builds 20 groups of 100 labels as JSON text, with a comma before every element but the first.
std::string BigScene() {
  std::string text = R"({"nodes": [)";
  for (int g = 0; g < 20; ++g) {
    if (g) text += ",";
    text += R"({"name": "group)" + std::to_string(g) + R"(", "children": [)";
    for (int i = 0; i < 100; ++i) {
      if (i) text += ",";
      const std::string name = "label" + std::to_string(i);
      // The next references form a ring inside each group: label 5 of group 3 points to
      // "group3/label6:Label", and label 99 wraps to label 0 because (99 + 1) % 100 is 0. Apart
      // from that last one, each names a node that comes later in the text.
      text += R"({"name": ")" + name + R"(", "position": [1.5, 2.25, 40], "rotation": [0, 45, 0],
        "components": [{"type": "Label", "fields": {"text": "City )" +
              name +
              R"(", "size": 0.75, "rank": 3, "shadow": true, "offset": [0, 0.1, 0],
          "color": [1, 1, 1, 0.5], "anchor": "group0",
          "next": "group)" +
              std::to_string(g) + "/label" + std::to_string((i + 1) % 100) + R"(:Label"}}]})";
    }
    text += "]}";
  }
  return text + "]}";
}

SceneFileLoader::Options BenchOptions() {
  // Static because the options hold only a pointer to the registry, which has to outlive this call
  // and the loader made from it.
  static ComponentRegistry registry;
  registry.Add<Label>();
  SceneFileLoader::Options options;
  options.components = &registry;
  return options;
}

void BM_LoadSceneFile2000Nodes(benchmark::State& state) {
  Log::SetEcho(false);
  const std::string text = BigScene();
  const SceneFileLoader loader(BenchOptions());
  Engine engine;
  for (auto _ : state) {
    // Clearing the old scene is kept out of the measured time, so only LoadText counts.
    state.PauseTiming();
    engine.LoadScene("empty");
    engine.Step(1 / 30.0f);  // frees the previous round's nodes
    state.ResumeTiming();
    auto result = loader.LoadText(text, "bench.json");
    benchmark::DoNotOptimize(result.nodes.data());
  }
  // Turns the result into a rate of JSON bytes read per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadSceneFile2000Nodes)->Unit(benchmark::kMillisecond);

void BM_StateDump2000Nodes(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  // The scene is loaded once, before the loop, so the timing covers building and formatting the
  // dump but not the load.
  SceneFileLoader(BenchOptions()).LoadText(BigScene(), "bench.json");
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = StateDump::Format(StateDump::Build(engine));
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["dumpBytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_StateDump2000Nodes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kst
