// Cost of bringing up the real main scene (reading its layout files, start-up's first frame with
// the settings file), of reading and writing the settings file on their own, and of a frame of
// the pointer-over-panel test with an options panel open.
#include <benchmark/benchmark.h>

#include <string>

#include "core/ApplicationData.h"
#include "platform/core/Log.h"
#include "platform/env/Environment.h"
#include "platform/scene/Engine.h"
#include "support/BenchEnvironment.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

// Measures start-up, settings reading, settings writing and a panel frame, all starting from the
// same settings text. Each benchmark first makes a BenchEnvironment holding that text and only
// then an Engine, so the engine is destroyed before its surroundings. The last three bring the
// main scene up once, ahead of the timed loop, and repeat a single call on it, while the first
// brings it up anew in each round.
constexpr const char* kSettings =
    "ToggleAir=0\nToggleLights=1\nToggleDisasters=0\nDropdownCityDisplay=9\n"
    "SliderSunRotationSpeed=3\nSliderDate=200\nSliderTimeZone=16\nToggleCitiesTiles=0\n"
    "ToggleDisasterTiles=1\nSliderTileHightMulti=4\nSliderTileBumpMulti=2\n"
    "SliderTileGlossMulti=0\nSliderTileGlossPoint=2\nSliderTileLightDir=135\nToggleTiles=0\n"
    "SelectedLanguage=3\nAlternativeSteering=1\nCacheAutoClear=1\n";

void BM_MainSceneLoadAndStartUp(benchmark::State& state) {
  bench::BenchEnvironment surroundings(RuntimePlatform::Linux, kSettings);
  for (auto _ : state) {
    // Made inside the loop, so a round pays for building the engine, starting the scene and
    // destroying the engine again.
    Engine engine;
    bench::BenchEnvironment::StartMainScene(engine);
    benchmark::DoNotOptimize(ApplicationData::GetADO()->startUpDone());
    Log::Clear();
  }
}
BENCHMARK(BM_MainSceneLoadAndStartUp)->Unit(benchmark::kMillisecond);

void BM_ReadSettingsFile(benchmark::State& state) {
  bench::BenchEnvironment surroundings(RuntimePlatform::Linux, kSettings);
  Engine engine;
  bench::BenchEnvironment::StartMainScene(engine);
  ApplicationData& ado = *ApplicationData::GetADO();
  for (auto _ : state) {
    ado.ReadSettingsFile();
    // Clearing each round keeps log messages from piling up over the run; the cost of clearing is
    // part of the time.
    Log::Clear();
  }
}
BENCHMARK(BM_ReadSettingsFile)->Unit(benchmark::kMicrosecond);

void BM_WriteSettingsFile(benchmark::State& state) {
  bench::BenchEnvironment surroundings(RuntimePlatform::Linux, kSettings);
  Engine engine;
  bench::BenchEnvironment::StartMainScene(engine);
  ApplicationData& ado = *ApplicationData::GetADO();
  for (auto _ : state) ado.WriteSettingsFile();
}
BENCHMARK(BM_WriteSettingsFile)->Unit(benchmark::kMicrosecond);

void BM_FrameWithAnOpenOptionsPanel(benchmark::State& state) {
  bench::BenchEnvironment surroundings(RuntimePlatform::Linux, kSettings);
  Engine engine;
  bench::BenchEnvironment::StartMainScene(engine);
  // Activated ahead of the loop, so the call itself is not timed, only the frames that follow it.
  ApplicationData::GetADO()->gc->MenuOptions->SetActive(true);
  for (auto _ : state) {
    engine.Step(0.033f);
    Log::Clear();
  }
}
BENCHMARK(BM_FrameWithAnOpenOptionsPanel)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kst
