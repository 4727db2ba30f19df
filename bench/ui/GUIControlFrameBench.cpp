// Cost of the interface controller's per-frame routine in the main scene: the main-menu placement
// and labels only, and a region view with all three overlays shown and the loading display up.
#include <benchmark/benchmark.h>

#include <string>

#include "core/ApplicationData.h"
#include "platform/env/Environment.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "support/BenchEnvironment.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

// Holds a started main scene for one benchmark. The surroundings are declared before the engine,
// so they exist when it is built and are torn down only after it is gone.
class MainSceneForBench {
 public:
  explicit MainSceneForBench(RuntimePlatform platform) : surroundings_(platform) {
    bench::BenchEnvironment::StartMainScene(engine_);
  }

  // Fetched through the global application object, which is usable only after the constructor has
  // started the scene.
  GUIControl& gc() { return *ApplicationData::GetADO()->GetComponent<GUIControl>(); }

 private:
  bench::BenchEnvironment surroundings_;
  Engine engine_;
};

void BM_GUIControlFrameMainMenu(benchmark::State& state) {
  MainSceneForBench scene(RuntimePlatform::WindowsEditor);  // every layout rule runs
  GUIControl& gc = scene.gc();
  for (auto _ : state) {
    // Calls the routine directly instead of stepping the engine, so the rest of a frame stays out
    // of the timing.
    gc.Update();
    benchmark::DoNotOptimize(gc.Test_Notch);
  }
}
BENCHMARK(BM_GUIControlFrameMainMenu);

// Sets up by hand the nodes that the overlays work with, then times the two activation calls
// together with the update.
void BM_GUIControlFrameRegionOverlays(benchmark::State& state) {
  MainSceneForBench scene(RuntimePlatform::Linux);
  GUIControl& gc = scene.gc();
  ApplicationData& ado = *ApplicationData::GetADO();
  Node* target = Node::Create("_CamTargetPoint");
  target->SetPosition({-140, 2, -370});
  Node* cylinder = Node::Create("OverlayPosMarkerCylinder", target);
  // Local to the target, so the cylinder sits at world height 2 + 10 = 12, straight above the
  // ground.
  cylinder->SetLocalPosition({0, 10, 0});
  Node* ground = Node::Create("Ground");
  ground->SetPosition({-140, 0, -370});
  // Turned a quarter about x so that the upright quad lies flat beneath the target.
  ground->SetEulerAngles({90, 0, 0});
  ground->SetLocalScale(Vec3(100));
  ground->AddComponent<MeshCollider>()->sharedMesh = MeshPrimitives::Quad();
  Node* marker = Node::Create("OverlayRotationMarker", ado.ActiveCamera.get());
  Node::Create("Image", marker)->AddComponent<Image>();
  ado.ActiveCameraTargetPoint = target;
  gc.OverlayPosMarkerCylinder = cylinder;
  gc.OverlayRotationMarker = marker;
  gc.m_DownloadRunning = true;
  for (auto _ : state) {
    gc.OverlayActivate();
    gc.SceneInfoActivate();
    gc.Update();
    benchmark::DoNotOptimize(gc.m_LastHeightAtActualPosition);
  }
}
BENCHMARK(BM_GUIControlFrameRegionOverlays);

}  // namespace
}  // namespace kst
