// Cost of the interface controller's per-frame routine in the main scene: the main-menu placement
// and labels only, and a region view with all three overlays shown and the loading display up.
#include <benchmark/benchmark.h>

#include <string>

#include "core/AllTypes.h"
#include "core/ApplicationData.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/env/Environment.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/scene/Engine.h"
#include "platform/scenefile/SceneFileLoader.h"
#include "platform/ui/Image.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

class MainSceneForBench {
 public:
  explicit MainSceneForBench(RuntimePlatform platform) {
    Environment environment =
        Environment::LinuxDesktop([](std::string_view) { return std::nullopt; });
    environment.SetPlatform(platform);
    Environment::SetCurrent(environment);
    BuildSettings::Global().Set("BuildContentDir", KST_BUILD_CONTENT_DIR);
    BuildSettings::Global().LoadFile(std::string(KST_SOURCE_CONTENT_DIR) + "/build-settings.json");
    RegisterAllTypes();
    Log::SetEcho(false);
    SceneFileLoader::RegisterScene("main",
                                   std::string(KST_SOURCE_CONTENT_DIR) + "/scenes/main.json");
    engine_.LoadScene("main");
    engine_.Step(0.033f);
  }
  ~MainSceneForBench() { Log::Clear(); }

  GUIControl& gc() { return *ApplicationData::GetADO()->GetComponent<GUIControl>(); }

 private:
  Engine engine_;
};

void BM_GUIControlFrameMainMenu(benchmark::State& state) {
  MainSceneForBench scene(RuntimePlatform::WindowsEditor);  // every layout rule runs
  GUIControl& gc = scene.gc();
  for (auto _ : state) {
    gc.Update();
    benchmark::DoNotOptimize(gc.Test_Notch);
  }
}
BENCHMARK(BM_GUIControlFrameMainMenu);

void BM_GUIControlFrameRegionOverlays(benchmark::State& state) {
  MainSceneForBench scene(RuntimePlatform::Linux);
  GUIControl& gc = scene.gc();
  ApplicationData& ado = *ApplicationData::GetADO();
  Node* target = Node::Create("_CamTargetPoint");
  target->SetPosition({-140, 2, -370});
  Node* cylinder = Node::Create("OverlayPosMarkerCylinder", target);
  cylinder->SetLocalPosition({0, 10, 0});
  Node* ground = Node::Create("Ground");
  ground->SetPosition({-140, 0, -370});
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
