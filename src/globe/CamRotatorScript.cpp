#include "globe/CamRotatorScript.h"

#include <cmath>

#include "platform/env/Environment.h"
#include "platform/math/EngineMath.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"

namespace kst {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTurningPitch = 22.5f;
constexpr float kYawSpeed = -2;    // degrees per second
constexpr float kLightSpeed = 10;  // degrees per second
constexpr float kEasing = 25;      // per second: t = 25 × Δt
// The drift moves the picture by a few pixels a second: eight pictures a second show it smoothly,
// and the frames between them are not drawn (the interface still answers every frame).
constexpr float kDriftRedrawSeconds = 0.125f;

struct Framing {
  float distance, lookUp, sideLook;
};
// Landscape screens see the globe nearer and shifted aside (the menu panel sits at the right);
// portrait screens see it whole above the menu at the bottom.
constexpr Framing kLandscape{-100, 0, 20};
constexpr Framing kPortrait{-150, 10, 0};

Node* Camera(const Node& rig) {
  return rig.childCount() > 0 ? rig.child(0) : nullptr;
}

}  // namespace

void CamRotatorScript::Update() {
  const float dt = Engine::Get().deltaTime();
  RenderSettings::SetDriftRedrawInterval(RotateMode ? kDriftRedrawSeconds : 0);
  if (RotateMode) {
    Swing(dt);
    Frame(Clamp01(kEasing * dt));
  } else {
    Rest();
  }
}

void CamRotatorScript::Swing(float dt) {
  Node& rig = *node();
  test = rig.localEulerAngles().x;
  if (test > 180) test -= 360;
  testSin = std::cos(test / 45 * kPi);

  if (up && test > kTurningPitch) {
    up = false;
    down = true;
  }
  if (down && test < -kTurningPitch) {
    up = true;
    down = false;
  }
  if (up) deltaX = Clamp(testSin, 0.01f, 0.25f);
  if (down) deltaX = Clamp(-testSin, -0.25f, -0.01f);

  rig.Rotate(Vec3(deltaX * dt * 10, 0, 0));
  rig.Rotate(Vec3(0, kYawSpeed * dt, 0));
  const Vec3 angles = rig.localEulerAngles();
  rig.SetLocalEulerAngles(Vec3(angles.x, angles.y, 0));

  if (LightObj) LightObj->Rotate(Vec3(0, kLightSpeed * dt, 0));
}

void CamRotatorScript::Frame(float t) {
  const Framing& framing = Environment::Current().IsLandscape() ? kLandscape : kPortrait;
  CamDistance = framing.distance;
  CamLookUp = framing.lookUp;
  CamSideLook = framing.sideLook;

  Node* camera = Camera(*node());
  if (!camera) return;
  // The wanted depth comes first, so the depth closes the fraction 1 − t of its gap per frame
  // (and stands still from 25 frames per second down).
  camera->SetLocalPosition(Vec3(0, 0, LerpUnclamped(CamDistance, camera->localPosition().z, t)));
  const Vec3 angles = camera->localEulerAngles();
  camera->SetLocalEulerAngles(
      Vec3(LerpUnclamped(angles.x, CamLookUp, t), LerpUnclamped(angles.y, CamSideLook, t), 0));
}

void CamRotatorScript::Rest() {
  CamLookUp = 0;
  CamSideLook = 0;
  node()->SetLocalRotation(Quat(1, 0, 0, 0));
  if (Node* camera = Camera(*node())) camera->LookAt(Vec3(0));
}

void CamRotatorScript::Fields(FieldVisitor& v) {
  Visit(v, "RotateMode", RotateMode);
  Visit(v, "up", up);
  Visit(v, "down", down);
  Visit(v, "deltaX", deltaX);
  Visit(v, "test", test);
  Visit(v, "testSin", testSin);
  Visit(v, "LightObj", LightObj);
  Visit(v, "CamDistance", CamDistance);
  Visit(v, "CamLookUp", CamLookUp);
  Visit(v, "CamSideLook", CamSideLook);
}

}  // namespace kst
