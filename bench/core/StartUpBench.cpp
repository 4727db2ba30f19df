// Cost of bringing up the real main scene (reading its layout files, start-up's first frame with
// the settings file), of reading and writing the settings file on their own, and of a frame of
// the pointer-over-panel test with an options panel open.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/AllTypes.h"
#include "core/ApplicationData.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/env/Environment.h"
#include "platform/scene/Engine.h"
#include "platform/scenefile/SceneFileLoader.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSettings =
    "ToggleAir=0\nToggleLights=1\nToggleDisasters=0\nDropdownCityDisplay=9\n"
    "SliderSunRotationSpeed=3\nSliderDate=200\nSliderTimeZone=16\nToggleCitiesTiles=0\n"
    "ToggleDisasterTiles=1\nSliderTileHightMulti=4\nSliderTileBumpMulti=2\n"
    "SliderTileGlossMulti=0\nSliderTileGlossPoint=2\nSliderTileLightDir=135\nToggleTiles=0\n"
    "SelectedLanguage=3\nAlternativeSteering=1\nCacheAutoClear=1\n";

// A data directory holding the settings file, and the environment and settings pointing at it.
class BenchSetUp {
 public:
  BenchSetUp() : dir_(fs::temp_directory_path() / "kestrane-bench-startup") {
    fs::create_directories(dir_);
    std::ofstream(dir_ / "settings.text") << kSettings;
    Environment environment =
        Environment::LinuxDesktop([](std::string_view) { return std::nullopt; });
    environment.SetDataPath(dir_.string());
    environment.SetPersistentDataPath(dir_.string());
    Environment::SetCurrent(environment);
    BuildSettings::Global().Set("BuildContentDir", KST_BUILD_CONTENT_DIR);
    BuildSettings::Global().LoadFile(std::string(KST_SOURCE_CONTENT_DIR) + "/build-settings.json");
    RegisterAllTypes();
    Log::SetEcho(false);
  }
  ~BenchSetUp() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

 private:
  fs::path dir_;
};

void LoadMainScene(Engine& engine) {
  SceneFileLoader::RegisterScene("main", std::string(KST_SOURCE_CONTENT_DIR) + "/scenes/main.json");
  engine.LoadScene("main");
}

void BM_MainSceneLoadAndStartUp(benchmark::State& state) {
  BenchSetUp setUp;
  for (auto _ : state) {
    Engine engine;
    LoadMainScene(engine);
    engine.Step(0.033f);
    benchmark::DoNotOptimize(ApplicationData::GetADO()->startUpDone());
    Log::Clear();
  }
}
BENCHMARK(BM_MainSceneLoadAndStartUp)->Unit(benchmark::kMillisecond);

void BM_ReadSettingsFile(benchmark::State& state) {
  BenchSetUp setUp;
  Engine engine;
  LoadMainScene(engine);
  engine.Step(0.033f);
  ApplicationData& ado = *ApplicationData::GetADO();
  for (auto _ : state) {
    ado.ReadSettingsFile();
    Log::Clear();
  }
}
BENCHMARK(BM_ReadSettingsFile)->Unit(benchmark::kMicrosecond);

void BM_WriteSettingsFile(benchmark::State& state) {
  BenchSetUp setUp;
  Engine engine;
  LoadMainScene(engine);
  engine.Step(0.033f);
  ApplicationData& ado = *ApplicationData::GetADO();
  for (auto _ : state) ado.WriteSettingsFile();
}
BENCHMARK(BM_WriteSettingsFile)->Unit(benchmark::kMicrosecond);

void BM_FrameWithAnOpenOptionsPanel(benchmark::State& state) {
  BenchSetUp setUp;
  Engine engine;
  LoadMainScene(engine);
  engine.Step(0.033f);
  ApplicationData::GetADO()->gc->MenuOptions->SetActive(true);
  for (auto _ : state) {
    engine.Step(0.033f);
    Log::Clear();
  }
}
BENCHMARK(BM_FrameWithAnOpenOptionsPanel)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kst
