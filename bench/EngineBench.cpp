// Cost of the engine's frame loop, frame tasks and lookups in a scene of 10,000 nodes.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/scene/Engine.h"

namespace kst {
namespace {

// Does nothing when updated, so that the timings show the engine's own cost per component.
class Idle : public Component {
  KST_COMPONENT(Idle)
 public:
  void Update() override {}
};

// 100 groups of 100 nodes, one component each.
void BuildScene() {
  for (int g = 0; g < 100; ++g) {
    Node* group = Node::Create("group" + std::to_string(g));
    // 99 children and the group itself make 100 nodes, and 100 groups make 10,000.
    for (int i = 0; i < 99; ++i)
      Node::Create("node" + std::to_string(i), group)->AddComponent<Idle>();
    group->AddComponent<Idle>();
  }
}

void BM_FrameWith10000Components(benchmark::State& state) {
  Engine engine;
  BuildScene();
  // Runs outside the timed loop, which keeps the one-time start of the components out of the
  // result.
  engine.Step(1 / 30.0f);  // starts everything
  for (auto _ : state) engine.Step(1 / 30.0f);
}
BENCHMARK(BM_FrameWith10000Components)->Unit(benchmark::kMicrosecond);

// Never finishes, so all 1000 tasks are still waiting in every measured step.
Task WaitForever() {
  for (;;) co_await NextFrame{};
}

void BM_FrameWith1000WaitingTasks(benchmark::State& state) {
  Engine engine;
  Idle* host = Node::Create("host")->AddComponent<Idle>();
  for (int i = 0; i < 1000; ++i) host->StartTask(WaitForever());
  for (auto _ : state) engine.Step(1 / 30.0f);
}
BENCHMARK(BM_FrameWith1000WaitingTasks)->Unit(benchmark::kMicrosecond);

// Looks up the last child of the last group built; DoNotOptimize keeps the compiler from dropping
// the unused result.
void BM_FindByPathIn10000Nodes(benchmark::State& state) {
  Engine engine;
  BuildScene();
  for (auto _ : state) benchmark::DoNotOptimize(engine.Find("group99/node98"));
}
BENCHMARK(BM_FindByPathIn10000Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kst
