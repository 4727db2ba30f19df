// Frames of the OpenGL renderer at 1280 × 720 on Mesa's software rasteriser (EGL, no display):
// a globe-like scene while the camera turns, the same scene standing still (render on demand),
// the first frame with its uploads, and the real main scene turning behind the main menu and
// showing a loaded globe scene. CPU time is the whole process's, rasteriser threads
// included; the peak resident memory is reported with each.
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <memory>

#include "GlobeBenchScene.h"
#include "app/ProgramSession.h"
#include "app/render/EglContext.h"
#include "app/render/GlRenderer.h"
#include "core/ApplicationData.h"
#include "core/AssetBundleManager.h"
#include "globe/RotatingCamera.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"

namespace kst {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

EglContext* Context(benchmark::State& state) {
  static std::unique_ptr<EglContext> context;
  static std::string whyNot;
  if (!context && whyNot.empty()) context = EglContext::Create(&whyNot);
  if (!context) state.SkipWithError(("no EGL: " + whyNot).c_str());
  return context.get();
}

// One frame of the window loop: the logic's frame, then the renderer (finished, so that the
// time counts the rasterising too).
void Frame(Engine& engine, GlRenderer& renderer) {
  engine.Step(1 / 30.0f);
  renderer.DrawFrame();
  glFinish();
}

void BM_GlobeViewTurning(benchmark::State& state) {
  if (!Context(state)) return;
  Screen::SetSize(kWidth, kHeight);
  Engine engine;
  GlobeBenchScene scene;
  scene.Build();
  GlRenderer renderer;
  Frame(engine, renderer);
  for (auto _ : state) {
    scene.TurnCamera(0.5f);
    Frame(engine, renderer);
  }
  state.counters["drawCalls"] = static_cast<double>(renderer.stats().drawCalls);
  state.counters["peakMB"] = PeakResidentMegabytes();
  RenderSettings::Reset();
}
BENCHMARK(BM_GlobeViewTurning)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Nothing moves: the frame's logic and the renderer's check that nothing visible changed.
void BM_GlobeViewStandingStill(benchmark::State& state) {
  if (!Context(state)) return;
  Screen::SetSize(kWidth, kHeight);
  Engine engine;
  GlobeBenchScene scene;
  scene.Build();
  GlRenderer renderer;
  Frame(engine, renderer);
  for (auto _ : state) Frame(engine, renderer);
  // At 30 frames per second the CPU time per frame in µs times 0.003 is the share of a core in %.
  if (renderer.stats().framesDrawn != 1) state.SkipWithError("a still scene was drawn again");
  RenderSettings::Reset();
}
BENCHMARK(BM_GlobeViewStandingStill)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// From nothing to the first picture: building the scene, the renderer, every upload, the draw.
void BM_FirstGlobeFrame(benchmark::State& state) {
  if (!Context(state)) return;
  Screen::SetSize(kWidth, kHeight);
  for (auto _ : state) {
    Engine engine;
    GlobeBenchScene scene;
    scene.Build();
    GlRenderer renderer;
    Frame(engine, renderer);
    RenderSettings::Reset();
  }
}
BENCHMARK(BM_FirstGlobeFrame)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The program's real main scene (main menu, the built-in globe when the content is built), its
// menu camera turning about the globe.
void BM_MainMenuTurning(benchmark::State& state) {
  if (!Context(state)) return;
  CommandLine commandLine;
  Log::SetEcho(false);
  ProgramSession session(commandLine, {KST_SOURCE_CONTENT_DIR, KST_BUILD_CONTENT_DIR}, kWidth,
                         kHeight);
  GlRenderer renderer;
  Node* camera = session.engine().Find("MainRotationCamera");
  for (int i = 0; i < 10; ++i) Frame(session.engine(), renderer);  // start-up
  for (auto _ : state) {
    if (camera) camera->RotateAround(Vec3(0), Vec3(0, 1, 0), 0.5f);
    Frame(session.engine(), renderer);
  }
  Log::SetEcho(true);
  state.counters["drawCalls"] = static_cast<double>(renderer.stats().drawCalls);
  state.counters["peakMB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_MainMenuTurning)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The program's real main scene showing the Earth's 2K globe scene, loaded from the globe view
// from the built content, its camera turning about the globe. Skipped without the content.
void BM_GlobeSceneTurning(benchmark::State& state) {
  if (!Context(state)) return;
  CommandLine commandLine;
  // The commands wait for start-up to have read the bundle manifest.
  commandLine.commands = {{"EnterGlobe2K", 10}, {"LoadEarth2K", 11}};
  Log::SetEcho(false);
  // Every run loads the bundles afresh, as the program does once.
  AssetBundleManager::ResetState();
  ProgramSession session(commandLine, {KST_SOURCE_CONTENT_DIR, KST_BUILD_CONTENT_DIR}, kWidth,
                         kHeight);
  GlRenderer renderer;
  Engine& engine = session.engine();
  for (int i = 0; i < 300 && engine.activeScene().name() != "globe_2K"; ++i)
    Frame(engine, renderer);
  const ApplicationData* ado = ApplicationData::GetADO();
  auto* orbit =
      ado && ado->ActiveCamera ? ado->ActiveCamera->GetComponent<RotatingCamera>() : nullptr;
  if (engine.activeScene().name() != "globe_2K" || !orbit) {
    state.SkipWithError("no globe scene (scripts/content.sh builds the content)");
    Log::SetEcho(true);
    return;
  }
  for (auto _ : state) {
    // The orbit camera takes its node to its target position every frame.
    orbit->node()->RotateAround(Vec3(0), Vec3(0, 1, 0), 0.5f);
    orbit->TargetPosition = orbit->node()->position();
    Frame(engine, renderer);
  }
  Log::SetEcho(true);
  state.counters["drawCalls"] = static_cast<double>(renderer.stats().drawCalls);
  state.counters["cameras"] = static_cast<double>(Camera::allCameras().size());
}
BENCHMARK(BM_GlobeSceneTurning)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace kst
