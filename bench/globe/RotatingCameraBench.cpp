// Cost of one orbit camera's per-frame routine while the user steers: the globe camera of the
// main scene orbiting and zooming under a mouse drag, a region camera moved by keys and turned by
// the arrows, and the sphere camera of the curved view moved over its rig. For scale, a whole
// frame of the globe view under the same drag, and one of the main menu with its camera rotator.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>

#include "core/ApplicationData.h"
#include "globe/RotatingCamera.h"
#include "platform/core/Log.h"
#include "platform/env/Environment.h"
#include "platform/input/InputSource.h"
#include "platform/input/InputState.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "support/BenchEnvironment.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

// The main scene after its first frame, with the given input held for every routine measured.
class SteeredScene {
 public:
  explicit SteeredScene(std::initializer_list<InputEvent> events) {
    bench::BenchEnvironment::StartMainScene(engine_);
    InputSource source;
    for (const InputEvent& e : events) source.Apply(e);
    InputState::SetCurrent(source.NextFrame());
    // Movement counts in the frame it happened: a second batch keeps the pointer moving.
    source.Apply(PointerMoved{{700, 380}});
    InputState::SetCurrent(source.NextFrame());
  }
  Engine& engine() { return engine_; }
  ~SteeredScene() {
    InputState::SetCurrent(InputState());
    Log::Clear();
  }

  RotatingCamera* MakeCamera(const Vec3& at, const Vec3& target) {
    Node* targetNode = Node::Create("BenchTarget");
    targetNode->SetPosition(target);
    Node* node = Node::Create("BenchCamera");
    node->SetPosition(at);
    node->AddComponent<Camera>();
    auto* camera = node->AddComponent<RotatingCamera>();
    camera->CameraTargetPointTransform = targetNode;
    camera->m_CameraControl = true;
    return camera;
  }

 private:
  bench::BenchEnvironment surroundings_;
  Engine engine_;
};

void BM_GlobeCameraDragAndWheel(benchmark::State& state) {
  SteeredScene scene(
      {PointerPlaced{{640, 360}}, MouseButtonChanged{0, true}, WheelScrolled{0.001f}});
  RotatingCamera& camera = *ApplicationData::GetADO()->GlobalCamera;
  camera.m_CameraControl = true;
  for (auto _ : state) {
    camera.Update();
    benchmark::DoNotOptimize(camera.TargetPosition);
  }
}
BENCHMARK(BM_GlobeCameraDragAndWheel);

void BM_GlobeViewFrameDragAndWheel(benchmark::State& state) {
  SteeredScene scene(
      {PointerPlaced{{640, 360}}, MouseButtonChanged{0, true}, WheelScrolled{0.001f}});
  ApplicationData::GetADO()->gc->GUICommand("EnterGlobe2K");
  scene.engine().Step(0.033f);
  for (auto _ : state) {
    scene.engine().Step(0.033f);
    Log::Clear();
  }
}
BENCHMARK(BM_GlobeViewFrameDragAndWheel)->Unit(benchmark::kMicrosecond);

// A whole frame of the main menu: the rotator swings the rig and eases the globe camera into its
// framing, the interface lays the menu out.
void BM_MenuCameraRotatorFrame(benchmark::State& state) {
  SteeredScene scene({});
  for (auto _ : state) {
    scene.engine().Step(0.033f);
    Log::Clear();
  }
}
BENCHMARK(BM_MenuCameraRotatorFrame)->Unit(benchmark::kMicrosecond);

void BM_RegionCameraKeysAndArrows(benchmark::State& state) {
  SteeredScene scene({KeyChanged{Key::W, true}, KeyChanged{Key::D, true},
                      KeyChanged{Key::LeftArrow, true}, KeyChanged{Key::PageUp, true}});
  RotatingCamera& camera = *scene.MakeCamera({0, 30, -20}, {0, 0, 0});
  camera.RestrictionDistanceMin = 5;
  for (auto _ : state) {
    camera.Update();
    benchmark::DoNotOptimize(camera.TargetPosition);
  }
}
BENCHMARK(BM_RegionCameraKeysAndArrows);

void BM_SphereCameraKeys(benchmark::State& state) {
  SteeredScene scene({KeyChanged{Key::W, true}, KeyChanged{Key::A, true}});
  Node* center = Node::Create("Center");
  Node* sphereCam = Node::Create("SphereCam", center);
  sphereCam->SetLocalPosition({40, 0, 0});
  Node* node = Node::Create("SphereCamera", sphereCam);
  node->SetLocalPosition({5, 0, 0});
  node->AddComponent<Camera>();
  auto& camera = *node->AddComponent<RotatingCamera>();
  camera.m_CameraControl = true;
  camera.CameraTargetPointTransform = sphereCam;
  camera.CameraIsOnSphere = true;
  camera.RestrictionHight = -1000;
  Node::Create("_CamTargetPoint");
  for (auto _ : state) {
    camera.Update();
    // Keep well inside the latitude limit so that every round moves the rig.
    if (camera.GeoPosLon > 80) camera.GeoPosLon = 0;
    benchmark::DoNotOptimize(camera.GeoPosLat);
  }
}
BENCHMARK(BM_SphereCameraKeys);

}  // namespace
}  // namespace kst
