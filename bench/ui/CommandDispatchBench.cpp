// Cost of GUICommand on the real main scene: a command that no entry takes (the whole table is
// walked), a panel toggle with its analytics event, and the return to the main menu (scene load
// of "empty" and the settings file written).
#include <benchmark/benchmark.h>

#include <string>

#include "core/ApplicationData.h"
#include "platform/device/MemoryAnalyticsSink.h"
#include "platform/env/Environment.h"
#include "platform/scene/Engine.h"
#include "support/BenchEnvironment.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

// The main scene started in a temporary data directory, with events kept in memory.
class DispatchBenchScene {
 public:
  DispatchBenchScene() {
    AnalyticsSink::SetCurrent(&events_);
    bench::BenchEnvironment::StartMainScene(engine_);
    gc_ = ApplicationData::GetADO()->gc.get();
  }
  ~DispatchBenchScene() { AnalyticsSink::SetCurrent(nullptr); }

  GUIControl& gc() { return *gc_; }
  MemoryAnalyticsSink& events() { return events_; }

 private:
  bench::BenchEnvironment surroundings_;
  MemoryAnalyticsSink events_;
  Engine engine_;
  GUIControl* gc_ = nullptr;
};

void BM_DispatchUnknownCommand(benchmark::State& state) {
  DispatchBenchScene scene;
  for (auto _ : state) scene.gc().GUICommand("NoSuchCommand");
}
BENCHMARK(BM_DispatchUnknownCommand);

// Two calls per iteration: the language panel opens (with its event) and closes again.
void BM_DispatchPanelToggle(benchmark::State& state) {
  DispatchBenchScene scene;
  for (auto _ : state) {
    scene.gc().GUICommand("SelectLanguage");
    scene.gc().GUICommand("SelectLanguage");
    scene.events().Clear();
  }
}
BENCHMARK(BM_DispatchPanelToggle);

void BM_DispatchLoadMenu(benchmark::State& state) {
  DispatchBenchScene scene;
  for (auto _ : state) scene.gc().GUICommand("LoadMenu");
}
BENCHMARK(BM_DispatchLoadMenu)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kst
