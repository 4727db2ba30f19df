// Frames of the OpenGL renderer at 1280 × 720 on Mesa's software rasteriser (EGL, no display):
// a globe-like scene while the camera turns, the same scene standing still (render on demand),
// and the first frame with its uploads; then the real program in its main menu, its globe view
// and a loaded globe scene. CPU time is the whole process's, rasteriser threads included; the peak
// resident memory is reported with each.
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <memory>

#include "BenchEglContext.h"
#include "GlobeBenchScene.h"
#include "ProgramRun.h"
#include "app/render/EglContext.h"
#include "app/render/GlRenderer.h"
#include "core/AssetBundleManager.h"
#include "platform/core/Log.h"
#include "platform/input/InputScript.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/ui/CommandSink.h"

namespace kst {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The last drawn frame's draw calls and the peak resident memory.
void ReportFrame(benchmark::State& state, const GlRenderer& renderer) {
  state.counters["drawCalls"] = static_cast<double>(renderer.stats().drawCalls);
  state.counters["peakMB"] = PeakResidentMegabytes();
}

// One frame of the window loop: the logic's frame, then the renderer (finished, so that the
// time counts the rasterising too). Kept out of line, so that a profiler can count each frame.
[[gnu::noinline]] void Frame(Engine& engine, GlRenderer& renderer) {
  engine.Step(1 / 30.0f);
  renderer.DrawFrame();
  glFinish();
}

// The globe-like scene built and drawn once, on a screen of the benchmarks' size.
struct SyntheticGlobe {
  SyntheticGlobe() {
    Screen::SetSize(kWidth, kHeight);
    scene.Build();
    Frame(engine, renderer);
  }
  ~SyntheticGlobe() { RenderSettings::Reset(); }

  Engine engine;
  GlobeBenchScene scene;
  GlRenderer renderer;
};

void BM_GlobeViewTurning(benchmark::State& state) {
  if (!BenchEglContext(state)) return;
  SyntheticGlobe globe;
  for (auto _ : state) {
    globe.scene.TurnCamera(0.5f);
    Frame(globe.engine, globe.renderer);
  }
  ReportFrame(state, globe.renderer);
}
BENCHMARK(BM_GlobeViewTurning)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Nothing moves: the frame's logic and the renderer's check that nothing visible changed.
void BM_GlobeViewStandingStill(benchmark::State& state) {
  if (!BenchEglContext(state)) return;
  SyntheticGlobe globe;
  for (auto _ : state) Frame(globe.engine, globe.renderer);
  // At 30 frames per second the CPU time per frame in µs times 0.003 is the share of a core in %.
  if (globe.renderer.stats().framesDrawn != 1) state.SkipWithError("a still scene was drawn again");
}
BENCHMARK(BM_GlobeViewStandingStill)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// From nothing to the first picture: building the scene, the renderer, every upload, the draw.
void BM_FirstGlobeFrame(benchmark::State& state) {
  if (!BenchEglContext(state)) return;
  for (auto _ : state) SyntheticGlobe globe;
}
BENCHMARK(BM_FirstGlobeFrame)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The program's real main scene (main menu, the built-in globe when the content is built), its
// menu camera turning about the globe.
void BM_MainMenuTurning(benchmark::State& state) {
  if (!BenchEglContext(state)) return;
  ProgramRun run(kWidth, kHeight, {});
  if (!run.ready()) return state.SkipWithError("start-up did not finish");
  GlRenderer renderer;
  Node* camera = run.engine().Find("MainRotationCamera");
  for (int i = 0; i < 10; ++i) Frame(run.engine(), renderer);
  for (auto _ : state) {
    if (camera) camera->RotateAround(Vec3(0), Vec3(0, 1, 0), 0.5f);
    Frame(run.engine(), renderer);
  }
  ReportFrame(state, renderer);
}
BENCHMARK(BM_MainMenuTurning)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Frames of the program while a mouse drag turns the camera the user steers, as a user does:
// every frame changes the picture. The benchmark's arguments choose the single-pass globe (1) or
// the layers drawn pass by pass (0), and the scale in percent at which the moving view is drawn.
void TurnByDragging(benchmark::State& state, ProgramRun& run) {
  GlRenderer renderer;
  renderer.SetSinglePassGlobe(state.range(0) != 0);
  renderer.SetScaleWhileMoving(static_cast<float>(state.range(1)) / 100);
  Frame(run.engine(), renderer);
  InputScript drag;
  drag.Add("drag:320,360:960,360@1-100000");
  long frame = 0;
  for (auto _ : state) {
    for (const InputEvent& e : drag.EventsForFrame(++frame)) run.input().Queue(e);
    Frame(run.engine(), renderer);
  }
  state.counters["drawnShare"] =
      static_cast<double>(renderer.stats().framesDrawn - 1) / static_cast<double>(frame);
  state.counters["cameras"] = static_cast<double>(Camera::allCameras().size());
  ReportFrame(state, renderer);
}

// The program's globe view ("EnterGlobe2K"), its globe camera turning.
void BM_ProgramGlobeViewTurning(benchmark::State& state) {
  if (!BenchEglContext(state)) return;
  ProgramRun run(kWidth, kHeight, {});
  if (!run.ready()) return state.SkipWithError("start-up did not finish");
  run.EnterGlobeView();
  TurnByDragging(state, run);
}
BENCHMARK(BM_ProgramGlobeViewTurning)
    ->ArgNames({"singlePass", "scalePercent"})
    ->Args({0, 100})
    ->Args({1, 100})
    ->Args({1, 50})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The Earth's 2K globe scene ("LoadEarth2K", from the globe view), loaded from the built content,
// its own camera turning. Skipped without the content.
void BM_ProgramGlobeSceneTurning(benchmark::State& state) {
  if (!BenchEglContext(state)) return;
  // Each run loads the scene's bundles afresh, as the program does once.
  AssetBundleManager::ResetState();
  ProgramRun run(kWidth, kHeight, {});
  if (!run.ready()) return state.SkipWithError("start-up did not finish");
  run.EnterGlobeView();
  CommandSink::Dispatch("LoadEarth2K");
  for (int i = 0; i < 300 && run.engine().activeScene().name() != "globe_2K"; ++i) run.Warm(1);
  if (run.engine().activeScene().name() != "globe_2K")
    return state.SkipWithError("no globe scene (scripts/content.sh builds the content)");
  TurnByDragging(state, run);
}
BENCHMARK(BM_ProgramGlobeSceneTurning)
    ->ArgNames({"singlePass", "scalePercent"})
    ->Args({0, 100})
    ->Args({1, 100})
    ->Args({1, 50})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The globe view with the sun standing (speed step 0) and no input: the logic runs, nothing is
// drawn. At 30 frames per second the CPU time per frame in µs times 0.003 is the share of a
// core in %.
void BM_ProgramGlobeViewStill(benchmark::State& state) {
  if (!BenchEglContext(state)) return;
  // The settings file's first lines (as an earlier version wrote it): the defaults, the sun's
  // speed step 0.
  ProgramRun run(kWidth, kHeight, {},
                 "ToggleAir=1\nToggleLights=1\nToggleDisasters=1\nDropdownCityDisplay=3\n"
                 "SliderSunRotationSpeed=0\nSliderDate=172\nSliderTimeZone=11\n");
  if (!run.ready()) return state.SkipWithError("start-up did not finish");
  run.EnterGlobeView();
  GlRenderer renderer;
  Frame(run.engine(), renderer);
  const long drawn = renderer.stats().framesDrawn;
  for (auto _ : state) Frame(run.engine(), renderer);
  state.counters["drawnFrames"] = static_cast<double>(renderer.stats().framesDrawn - drawn);
}
BENCHMARK(BM_ProgramGlobeViewStill)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace kst
