#pragma once

#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "core/ApplicationData.h"
#include "globe/RotatingCamera.h"
#include "platform/env/Environment.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Toggle.h"
#include "support/MainScene.h"
#include "support/ScriptedInput.h"
#include "ui/GUIControl.h"

namespace kst::test {

// The real main scene with scripted input, plus orbit cameras made for a test: a camera node
// with a Camera and a steerable RotatingCamera, optionally looking at a target node.
class CameraFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.033f;

  CameraFixture() {
    scene.environment().SetScreenSize(1280, 720);
    scene.Load();
  }

  // Switches the platform; cameras made afterwards see it when they are created.
  void UsePlatform(RuntimePlatform platform, std::string operatingSystem = {}) {
    scene.environment().SetPlatform(platform);
    scene.environment().SetOperatingSystem(std::move(operatingSystem));
    if (platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhone)
      scene.environment().SetDeviceType(DeviceType::Handheld);
    Environment::SetCurrent(scene.environment());
  }

  RotatingCamera* MakeCamera(CamType type, const Vec3& position,
                             std::optional<Vec3> target = std::nullopt) {
    Node* camera = Node::Create("TestCamera");
    camera->SetPosition(position);
    if (target) {
      targetNode = Node::Create("TestTarget");
      targetNode->SetPosition(*target);
      camera->LookAt(*target);
    }
    camera->AddComponent<Camera>();
    auto* orbit = camera->AddComponent<RotatingCamera>();
    orbit->CameraType = type;
    orbit->CameraTargetPointTransform = targetNode;
    orbit->m_CameraControl = true;
    return orbit;
  }

  void Remove(RotatingCamera* camera) {
    scene.engine().DestroyImmediate(camera->node());
    if (targetNode) scene.engine().DestroyImmediate(targetNode);
    targetNode = nullptr;
  }

  void Step(int frames = 1, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) scene.engine().Step(dt);
  }

  static float DistanceToPoint(const RotatingCamera& camera) {
    return glm::distance(camera.node()->position(), camera.RotationPoint);
  }

  // The angle between two directions in degrees, precise also for tiny angles.
  static float AngleBetween(const Vec3& a, const Vec3& b) {
    const glm::dvec3 da(a), db(b);
    return float(std::atan2(glm::length(glm::cross(da, db)), glm::dot(da, db)) * 57.29577951308232);
  }

  ApplicationData& ado() { return *ApplicationData::GetADO(); }
  GUIControl& gc() { return *ado().GetComponent<GUIControl>(); }

  MainScene scene;
  ScriptedInput input{scene.engine()};
  Node* targetNode = nullptr;
};

}  // namespace kst::test
