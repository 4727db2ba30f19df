// The marker work of the program's globe view with the world's places (7,540 labels of the
// content build; the stand-in's eight without it): the periodic tick while the camera turns, the
// refresh of every marker at a pointer release, a still frame's logic, the label preparation at
// distance 20, and frames drawn at 1280 × 720 over Europe with and without the labels. Run the
// drawn frames on two cores as the phones' budget assumes:
//   LP_NUM_THREADS=2 taskset -c 0,1 kestrane-bench --benchmark_filter=GlobeLabels
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ProgramRun.h"
#include "app/render/EglContext.h"
#include "app/render/GlRenderer.h"
#include "core/ApplicationData.h"
#include "globe/GlobeGeometry.h"
#include "markers/GPSMarker.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"

namespace kst {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr const char* kPlaces = "StaticMarkersGlobal/GlobePlaces";

// The program in its globe view; null (the benchmark skipped) when start-up does not finish.
std::unique_ptr<ProgramRun> GlobeView(benchmark::State& state,
                                      const std::vector<std::string>& arguments = {}) {
  auto run = std::make_unique<ProgramRun>(kWidth, kHeight, arguments);
  if (!run->ready()) {
    state.SkipWithError("start-up did not finish");
    return nullptr;
  }
  run->EnterGlobeView();
  return run;
}

const std::vector<Ref<GPSMarker>>& Markers() {
  static const std::vector<Ref<GPSMarker>> none;
  const ApplicationData* ado = ApplicationData::GetADO();
  return ado && ado->MarkerList ? *ado->MarkerList : none;
}

// The camera `height` units above a point of the globe (radius 40), looking at its centre.
void PlaceCamera(Node& camera, float lat, float lon, float height) {
  camera.SetPosition((40 + height) * GlobeGeometry::Direction(lat, lon));
  camera.LookAt(Vec3(0));
}

void RefreshAll() {
  ApplicationData::GetADO()->RefreshMarkers();
}

// The tick of a frame in which the camera moved: every marker counts, every 31st refreshes.
void BM_GlobeMarkersTickWhileTurning(benchmark::State& state) {
  auto run = GlobeView(state);
  if (!run) return;
  ApplicationData& ado = *ApplicationData::GetADO();
  Node& camera = *ado.ActiveCamera;
  PlaceCamera(camera, 50, 7, 20);
  for (auto _ : state) {
    camera.RotateAround(Vec3(0), Vec3(0, 1, 0), 0.2f);
    ado.UpdateMarkers();
  }
  state.counters["markers"] = static_cast<double>(Markers().size());
}
BENCHMARK(BM_GlobeMarkersTickWhileTurning)->Unit(benchmark::kMicrosecond);

// The refresh of a pointer release or a wheel turn: every marker of the lists decides again,
// each time after the camera has turned a little (a release ends a drag), to and fro over Europe.
void BM_GlobeMarkersRefreshAtRelease(benchmark::State& state) {
  auto run = GlobeView(state);
  if (!run) return;
  Node& camera = *ApplicationData::GetADO()->ActiveCamera;
  PlaceCamera(camera, 50, 7, 20);
  float turn = 0.2f;
  for (auto _ : state) {
    camera.RotateAround(Vec3(0), Vec3(0, 1, 0), turn);
    turn = -turn;
    RefreshAll();
  }
  state.counters["markers"] = static_cast<double>(Markers().size());
  long shown = 0, labels = 0;
  for (const Ref<GPSMarker>& m : Markers())
    if (m && m->node()->activeSelf()) {
      ++shown;
      labels += m->GPSCanvas && m->GPSCanvas->node()->activeInHierarchy();
    }
  state.counters["shown"] = static_cast<double>(shown);
  state.counters["labels"] = static_cast<double>(labels);
}
BENCHMARK(BM_GlobeMarkersRefreshAtRelease)->Unit(benchmark::kMicrosecond);

// A frame's logic while nothing moves and every label is loaded: no marker work at all. The
// argument: the world's places (1) or the stand-in's eight (0).
void BM_GlobeStillFrameLogic(benchmark::State& state) {
  std::vector<std::string> arguments;
  if (state.range(0) == 0)
    arguments = {"--set", std::string("GlobePlacesFile=") + KST_SOURCE_CONTENT_DIR +
                              "/scenes/globe/places.json"};
  auto run = GlobeView(state, arguments);
  if (!run) return;
  run->Warm(60);
  for (auto _ : state) run->engine().Step(1 / 30.0f);
  state.counters["markers"] = static_cast<double>(Markers().size());
}
BENCHMARK(BM_GlobeStillFrameLogic)
    ->ArgName("worldPlaces")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// Label preparation over the globe's markers within the argument's distance of the point it
// measures from (the globe view's camera, here 20 units above 50° N 7° E: 20 sets up none, 100
// the near side), from markers not yet set up to the end of the task: one batch of 5 per frame
// of 33 ms, each batch followed by the marker-list rebuild. The frames' whole logic is counted.
void BM_GlobeLabelPreparation(benchmark::State& state) {
  auto run = GlobeView(state);
  if (!run) return;
  ApplicationData& ado = *ApplicationData::GetADO();
  PlaceCamera(*ado.ActiveCamera, 50, 7, 20);
  long frames = 0, prepared = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<GPSMarker*> places;
    for (const Ref<GPSMarker>& m : Markers())
      if (m && m->GPSMarkerType == MarkerType::CityTiles) {
        m->InitDone = false;
        places.push_back(m.get());
      }
    state.ResumeTiming();
    ado.PrepareLabels(ado.GlobeBaseMarkers.get(), static_cast<float>(state.range(0)), false);
    // The task has ended once three frames in a row set up no more places.
    long lastCount = -1;
    for (int idle = 0; idle < 3 && frames < 100000; ++frames) {
      run->engine().Step(1 / 30.0f);
      long count = 0;
      for (const GPSMarker* m : places) count += m->InitDone;
      idle = count == lastCount ? idle + 1 : 0;
      lastCount = count;
    }
    prepared = lastCount;
  }
  state.counters["framesPerRun"] =
      static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["prepared"] = static_cast<double>(prepared);
}
BENCHMARK(BM_GlobeLabelPreparation)
    ->ArgName("distance")
    ->Arg(20)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Frames drawn over Europe, 12 units up, the camera turning a little each frame so that each
// is drawn: with the labels (1) or with the places' node inactive (0), decluttering on or off,
// the pins drawn as instanced groups or one by one.
void BM_GlobeLabelsDrawnFrame(benchmark::State& state) {
  static std::unique_ptr<EglContext> context;
  static std::string whyNot;
  if (!context && whyNot.empty()) context = EglContext::Create(&whyNot);
  if (!context) return state.SkipWithError(("no EGL: " + whyNot).c_str());
  auto run = GlobeView(state);
  if (!run) return;
  Node& camera = *ApplicationData::GetADO()->ActiveCamera;
  PlaceCamera(camera, 50, 7, 12);
  RefreshAll();
  Canvas::ForceUpdateCanvases();
  if (Node* places = run->engine().Find(kPlaces)) places->SetActive(state.range(0) != 0);
  GlRenderer renderer;
  renderer.SetLabelDecluttering(state.range(1) != 0);
  renderer.SetInstancing(state.range(2) != 0);
  renderer.DrawFrame();
  for (auto _ : state) {
    camera.RotateAround(Vec3(0), Vec3(0, 1, 0), 0.01f);
    renderer.DrawFrame();
    glFinish();
  }
  state.counters["drawCalls"] = static_cast<double>(renderer.stats().drawCalls);
  state.counters["leftOut"] = static_cast<double>(renderer.stats().labelsDecluttered);
  RenderSettings::Reset();
}
BENCHMARK(BM_GlobeLabelsDrawnFrame)
    ->ArgNames({"labels", "declutter", "instanced"})
    ->Args({0, 0, 1})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({1, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace kst
