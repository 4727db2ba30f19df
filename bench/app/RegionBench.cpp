// The 3D regions in the real program over the built content (skipped without it): a region's
// load from the content folder to its first drawn frame, one tile's detailed model from its
// bundle to its place under the tile, the tile manager's frame routine while the target moves
// (a scan every frame), and the drawn frame in a region at 1280 × 720 while the camera turns.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "BenchEglContext.h"
#include "ProgramRun.h"
#include "app/render/EglContext.h"
#include "app/render/GlRenderer.h"
#include "core/ApplicationData.h"
#include "core/AssetBundleManager.h"
#include "globe/RotatingCamera.h"
#include "platform/input/InputScript.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/ui/CommandSink.h"
#include "platform/ui/Toggle.h"
#include "tiles/Tile.h"
#include "tiles/TileManager.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kOpenFrames = 600;

TileManager* Manager() {
  ApplicationData* ado = ApplicationData::GetADO();
  return ado && ado->tileManager && ado->tileManager->cam ? ado->tileManager.get() : nullptr;
}

// Sends the region's command and runs frames until its tile manager has its camera.
TileManager* OpenRegion(ProgramRun& run, const char* command) {
  CommandSink::Dispatch(command);
  for (int i = 0; i < kOpenFrames && !Manager(); ++i) run.Warm(1);
  return Manager();
}

// From the command to the first picture of the region (Sicily), its bundle read from the content
// folder; the region is left again between the runs (its bundle unloaded), untimed.
void BM_RegionOpenToFirstFrame(benchmark::State& state) {
  if (!BenchEglContext(state)) return;
  AssetBundleManager::ResetState();  // each run loads the region's bundles afresh
  ProgramRun run(kWidth, kHeight, {});
  if (!run.ready()) return state.SkipWithError("start-up did not finish");
  run.EnterGlobeView();
  GlRenderer renderer;
  for (auto _ : state) {
    if (!OpenRegion(run, "LoadTileDemo1"))
      return state.SkipWithError("no region (scripts/content.sh builds the content)");
    renderer.DrawFrame(true);
    glFinish();
    state.PauseTiming();
    CommandSink::Dispatch("LoadMenu");  // which unloads the region's bundle
    run.Warm(3);
    run.EnterGlobeView();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RegionOpenToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// One tile's detailed model: its bundle read, decoded and instantiated below the tile (four
// levels of detail, picture and normal map), then dropped again untimed.
void BM_TileDetailLoad(benchmark::State& state) {
  AssetBundleManager::ResetState();  // each run loads the region's bundles afresh
  ProgramRun run(kWidth, kHeight, {});
  if (!run.ready()) return state.SkipWithError("start-up did not finish");
  TileManager* tiles = OpenRegion(run, "LoadTileDemo1");
  if (!tiles) return state.SkipWithError("no region (scripts/content.sh builds the content)");
  Node* tile = run.engine().Find("Sizilien/N37E014");
  if (!tile) return state.SkipWithError("no tile N37E014");
  ApplicationData& ado = *ApplicationData::GetADO();
  for (auto _ : state) {
    ado.StartTask(ado.LoadAssetBundleAsset("tile_n37e014", "n37e014", tile));
    for (int i = 0; i < kOpenFrames && tile->childCount() == 0; ++i) run.Warm(1);
    if (tile->childCount() == 0) return state.SkipWithError("the model never came");
    state.PauseTiming();
    Engine::Get().DestroyImmediate(tile->child(0));
    AssetBundleManager::UnloadAssetBundleComplete("tile_n37e014");
    run.Warm(1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TileDetailLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tile manager's frame routine with a scan in every frame: France (106 tiles, some 22,800
// place labels of which those near the view are made), the target moving a little each frame
// close to the ground. The models near the target are loaded during the warm-up.
void BM_TileManagerScan(benchmark::State& state) {
  AssetBundleManager::ResetState();  // each run loads the region's bundles afresh
  ProgramRun run(kWidth, kHeight, {});
  if (!run.ready()) return state.SkipWithError("start-up did not finish");
  CommandSink::Dispatch("LoadTileDemo1");  // a first region, so that "TileLoaderLoad" is not needed
  run.Warm(2);
  ApplicationData& ado = *ApplicationData::GetADO();
  ado.m_SceneName = "loader_france";
  ado.StartTask(ado.LoadLevel("loader_france", "LOWRES_France"));
  for (int i = 0; i < kOpenFrames && !(Manager() && Manager()->node()->name() == "France"); ++i)
    run.Warm(1);
  TileManager* tiles = Manager();
  if (!tiles || tiles->node()->name() != "France") return state.SkipWithError("no France");
  tiles->cam->m_CameraDistanceFromRotation = 10;
  Node* target = run.engine().Find("_CamTargetPoint");
  run.Warm(120);
  float step = 0.05f;
  long frames = 0;
  for (auto _ : state) {
    // Back and forth across a tile boundary, so that the active tile changes now and then.
    target->SetPosition(target->position() + Vec3(step, 0, 0));
    if (++frames % 200 == 0) step = -step;
    tiles->Update();
  }
  state.counters["tiles"] = static_cast<double>(tiles->m_Map.size());
  state.counters["markers"] = ado.MarkerList ? static_cast<double>(ado.MarkerList->size()) : 0;
}
BENCHMARK(BM_TileManagerScan)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Frames of the program in Sicily's flat view, the camera turning under a held key, every frame
// drawn at 1280 × 720; with the place labels (1) and with the tiles' cities toggle off (0).
void BM_RegionViewTurning(benchmark::State& state) {
  if (!BenchEglContext(state)) return;
  AssetBundleManager::ResetState();  // each run loads the region's bundles afresh
  ProgramRun run(kWidth, kHeight, {});
  if (!run.ready()) return state.SkipWithError("start-up did not finish");
  if (!OpenRegion(run, "LoadTileDemo1"))
    return state.SkipWithError("no region (scripts/content.sh builds the content)");
  if (state.range(0) == 0) {
    ApplicationData::GetADO()->gc->OptionsToggleCitiesTiles->SetIsOn(false);
    CommandSink::Dispatch("CityToggleTiles");
  }
  GlRenderer renderer;
  run.Warm(30);
  InputScript turn;
  turn.Add("key:LeftArrow@1-100000");
  long frame = 0;
  for (auto _ : state) {
    for (const InputEvent& e : turn.EventsForFrame(++frame)) run.input().Queue(e);
    run.engine().Step(1 / 30.0f);
    renderer.DrawFrame();
    glFinish();
  }
  state.counters["drawCalls"] = static_cast<double>(renderer.stats().drawCalls);
}
BENCHMARK(BM_RegionViewTurning)
    ->ArgNames({"labels"})
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace kst
