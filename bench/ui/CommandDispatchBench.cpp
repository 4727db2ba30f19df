// Cost of GUICommand on the real main scene: a command that no entry takes (the whole table is
// walked), a panel toggle with its analytics event, and the return to the main menu (scene load
// of "empty" and the settings file written).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/AllTypes.h"
#include "core/ApplicationData.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/device/MemoryAnalyticsSink.h"
#include "platform/env/Environment.h"
#include "platform/scene/Engine.h"
#include "platform/scenefile/SceneFileLoader.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

namespace fs = std::filesystem;

// The main scene started in a temporary data directory, with events kept in memory.
class DispatchBenchScene {
 public:
  DispatchBenchScene() : dir_(fs::temp_directory_path() / "kestrane-bench-dispatch") {
    fs::create_directories(dir_);
    Environment environment =
        Environment::LinuxDesktop([](std::string_view) { return std::nullopt; });
    environment.SetDataPath(dir_.string());
    environment.SetPersistentDataPath(dir_.string());
    Environment::SetCurrent(environment);
    BuildSettings::Global().Set("BuildContentDir", KST_BUILD_CONTENT_DIR);
    BuildSettings::Global().LoadFile(std::string(KST_SOURCE_CONTENT_DIR) + "/build-settings.json");
    RegisterAllTypes();
    Log::SetEcho(false);
    AnalyticsSink::SetCurrent(&events_);
    SceneFileLoader::RegisterScene("main",
                                   std::string(KST_SOURCE_CONTENT_DIR) + "/scenes/main.json");
    engine_.LoadScene("main");
    engine_.Step(0.033f);
    gc_ = ApplicationData::GetADO()->gc.get();
  }
  ~DispatchBenchScene() {
    AnalyticsSink::SetCurrent(nullptr);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  GUIControl& gc() { return *gc_; }
  MemoryAnalyticsSink& events() { return events_; }

 private:
  fs::path dir_;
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
