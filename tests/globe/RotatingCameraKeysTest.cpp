// The orbit camera driven by keys: the speed factor seen through the WASD step, Shift, the rig
// of the sphere camera and its latitude limit.
#include <cmath>

#include "globe/CameraFixture.h"
#include "platform/ui/Toggle.h"
#include "support/CaseName.h"

namespace kst::test {
namespace {

// ----- Speed factor, seen through the WASD step (a × 0.1 along the camera's right axis) -----

struct SpeedCase {
  const char* name;
  CamType type;
  float distance;
  float factor;
};

constexpr SpeedCase kSpeedCases[] = {
    {"orbit_1_5", CamType::Rotation3DPos, 1.5f, 0.046f},
    {"orbit_just_below_2", CamType::Rotation3DPos, 1.999f, 11.999f / 250},
    {"orbit_2", CamType::Rotation3DPos, 2, 0.24f},
    {"orbit_5", CamType::Rotation3DPos, 5, 0.3f},
    {"orbit_just_below_10", CamType::Rotation3DPos, 9.999f, 19.999f / 50},
    {"orbit_10", CamType::Rotation3DPos, 10, 2},
    {"orbit_20", CamType::Rotation3DPos, 20, 3},
    {"orbit_100_capped", CamType::Rotation3DPos, 100, 5},
    {"globe_20_negative", CamType::Rotation3DPosGlobe, 20, -0.05f},
    {"globe_25_still", CamType::Rotation3DPosGlobe, 25, 0},
    {"globe_125", CamType::Rotation3DPosGlobe, 125, 1},
};

class SpeedFactor : public CameraFixture, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedFactor, SetsTheKeyboardStepOfTheNextFrame) {
  const SpeedCase& c = GetParam();
  const Vec3 target(0, 50, 0);
  RotatingCamera* camera = MakeCamera(c.type, target - Vec3(0, 0, c.distance), target);
  Step();  // the distance to the point becomes known
  EXPECT_FLOAT_EQ(camera->m_CameraDistanceFromRotation, c.distance);

  input.Queue(KeyChanged{Key::D, true});
  Step();
  // The camera looks along +z, so its right axis is +x; target and camera move together.
  EXPECT_NEAR(camera->speedFactor(), c.factor, 1e-6f);
  EXPECT_NEAR(targetNode->position().x, c.factor * 0.1f, 1e-6f);
  EXPECT_NEAR(camera->node()->position().x, c.factor * 0.1f, 1e-6f);
  // The rotation point was taken from the target before the target moved.
  EXPECT_NEAR(camera->m_CameraDistanceFromRotation, std::hypot(c.distance, c.factor * 0.1f), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Distances, SpeedFactor, ::testing::ValuesIn(kSpeedCases),
                         test::CaseName());

// ----- Shift: WASD four times faster, arrows and zoom keys four times slower -----

enum class Effect { TargetMove, Turn, Zoom };

struct ShiftCase {
  const char* name;
  Key key;
  Effect effect;
  float ratio;  // effect with Shift / effect without
};

constexpr ShiftCase kShiftCases[] = {
    {"W", Key::W, Effect::TargetMove, 4},
    {"A", Key::A, Effect::TargetMove, 4},
    {"S", Key::S, Effect::TargetMove, 4},
    {"D", Key::D, Effect::TargetMove, 4},
    {"UpArrow", Key::UpArrow, Effect::Turn, 0.25f},
    {"DownArrow", Key::DownArrow, Effect::Turn, 0.25f},
    {"LeftArrow", Key::LeftArrow, Effect::Turn, 0.25f},
    {"RightArrow", Key::RightArrow, Effect::Turn, 0.25f},
    {"KeypadPlus", Key::KeypadPlus, Effect::Zoom, 0.25f},
    {"Plus", Key::Plus, Effect::Zoom, 0.25f},
    {"EqualsOfTheMainKeyboard", Key::Equals, Effect::Zoom, 0.25f},
    {"PageUp", Key::PageUp, Effect::Zoom, 0.25f},
    {"KeypadMinus", Key::KeypadMinus, Effect::Zoom, 0.25f},
    {"Minus", Key::Minus, Effect::Zoom, 0.25f},
    {"PageDown", Key::PageDown, Effect::Zoom, 0.25f},
};

class ShiftKey : public CameraFixture, public ::testing::WithParamInterface<ShiftCase> {
 protected:
  // How far one frame with the key held (and Shift, when asked) moves a fresh camera 20 units
  // from its target: the target's way, the turn about the target in degrees, or the change of
  // distance.
  float EffectOfOneFrame(Key key, Effect effect, bool shift) {
    const Vec3 target(0, 50, 0);
    RotatingCamera* camera = MakeCamera(CamType::Rotation3DPos, target - Vec3(0, 0, 20), target);
    Step();
    const Vec3 offsetBefore = camera->node()->position() - target;
    const Vec3 targetBefore = targetNode->position();
    const float distanceBefore = DistanceToPoint(*camera);
    if (shift) input.Queue(KeyChanged{Key::LeftShift, true});
    input.Queue(KeyChanged{key, true});
    Step();
    float result = 0;
    switch (effect) {
      case Effect::TargetMove:
        result = glm::distance(targetNode->position(), targetBefore);
        break;
      case Effect::Turn:
        result = AngleBetween(offsetBefore, camera->node()->position() - targetNode->position());
        break;
      case Effect::Zoom:
        result = std::abs(DistanceToPoint(*camera) - distanceBefore);
        break;
    }
    input.Queue({KeyChanged{key, false}, KeyChanged{Key::LeftShift, false}});
    Step();
    Remove(camera);
    return result;
  }
};

TEST_P(ShiftKey, ScalesTheKeysEffect) {
  const ShiftCase& c = GetParam();
  const float plain = EffectOfOneFrame(c.key, c.effect, false);
  const float shifted = EffectOfOneFrame(c.key, c.effect, true);
  ASSERT_GT(plain, 0);
  EXPECT_NEAR(shifted / plain, c.ratio, 2e-3f * c.ratio) << plain << " vs " << shifted;
}

INSTANTIATE_TEST_SUITE_P(Keys, ShiftKey, ::testing::ValuesIn(kShiftCases), test::CaseName());

TEST_F(CameraFixture, KeyStepsHaveTheirSizes) {
  // At 20 units a = 3: WASD moves 0.3, arrows turn 0.0004 × 200 = 0.08 degrees, the zoom keys
  // move 0.02 × ZoomSpeed = 2 units.
  const Vec3 target(0, 50, 0);
  RotatingCamera* camera = MakeCamera(CamType::Rotation3DPos, target - Vec3(0, 0, 20), target);
  Step();
  input.Queue(KeyChanged{Key::W, true});
  Step();
  EXPECT_NEAR(targetNode->position().z, 0.3f, 1e-5f);
  input.Queue({KeyChanged{Key::W, false}, KeyChanged{Key::LeftArrow, true}});
  Step();
  // A positive yaw carries the camera from behind the target (−z) toward −x.
  EXPECT_NEAR(camera->node()->position().x, -20 * std::sin(0.08f * kDeg2Rad), 1e-4f);
  input.Queue({KeyChanged{Key::LeftArrow, false}, KeyChanged{Key::PageUp, true}});
  const float before = DistanceToPoint(*camera);
  Step();
  EXPECT_NEAR(DistanceToPoint(*camera), before - 2, 1e-4f);
}

TEST_F(CameraFixture, WithoutKeyboardControlKeysDoNothing) {
  const Vec3 target(0, 50, 0);
  RotatingCamera* camera = MakeCamera(CamType::Rotation3DPos, target - Vec3(0, 0, 20), target);
  camera->OptionsAllowKeyboardControl = false;
  Step();
  input.Queue(
      {KeyChanged{Key::D, true}, KeyChanged{Key::LeftArrow, true}, KeyChanged{Key::PageUp, true}});
  Step(3);
  EXPECT_EQ(targetNode->position(), target);
  EXPECT_NEAR(glm::distance(camera->node()->position(), target - Vec3(0, 0, 20)), 0, 1e-5f);
}

// ----- The sphere camera of the curved tile view -----

class SphereCamera : public CameraFixture {
 protected:
  // The rig "Center" → "SphereCam" (40 units out on x) → "SphereCamera" (5 further), with the
  // orbit camera as the curved view sets it up.
  RotatingCamera* MakeSphereCamera(float lat, float lon) {
    center = Node::Create("Center");
    center->SetRotation(EulerToQuat(0, -lat, lon));
    Node* sphereCam = Node::Create("SphereCam", center);
    sphereCam->SetLocalPosition({40, 0, 0});
    Node* cameraNode = Node::Create("SphereCamera", sphereCam);
    cameraNode->SetLocalPosition({5, 0, 0});
    cameraNode->AddComponent<Camera>();
    auto* camera = cameraNode->AddComponent<RotatingCamera>();
    camera->m_CameraControl = true;
    camera->CameraTargetPointTransform = sphereCam;
    camera->ZoomSpeed = 1;
    camera->MouseHorizontalSpeed = 2000;
    camera->MouseVerticalSpeed = 1200;
    camera->CameraIsOnSphere = true;
    camera->GeoPosLat = lat;
    camera->GeoPosLon = lon;
    camera->RestrictionHight = -1000;
    camera->RestrictionAngleXMin = -85;
    camera->RestrictionAngleXMax = 85;
    camera->RestrictionDistanceMin = 0.25f;
    return camera;
  }

  void ExpectRigFollows(const RotatingCamera& camera) {
    const Quat wanted = EulerToQuat(0, -camera.GeoPosLat, camera.GeoPosLon);
    EXPECT_LT(Angle(center->rotation(), wanted), 1e-2f);
  }

  Node* center = nullptr;
};

TEST_F(SphereCamera, WAndSStopShortOfTheLatitudeLimit) {
  for (const float sign : {+1.0f, -1.0f}) {
    RotatingCamera* camera = MakeSphereCamera(10, sign * 89.5f);
    Step();  // 5 units from its point: a = 0.3, one key step 0.03
    const Key key = sign > 0 ? Key::W : Key::S;
    input.Queue(KeyChanged{key, true});
    Step(20);
    const float lon = camera->GeoPosLon;
    EXPECT_LT(std::abs(lon), RotatingCamera::kSphereLatitudeLimit) << sign;
    EXPECT_GE(std::abs(lon) + 0.03f, RotatingCamera::kSphereLatitudeLimit - 1e-4f) << sign;
    EXPECT_FLOAT_EQ(camera->GeoPosLat, 10);
    ExpectRigFollows(*camera);
    input.Queue(KeyChanged{key, false});
    Step();
    scene.engine().DestroyImmediate(center);
  }
}

TEST_F(SphereCamera, ADAndShiftTurnTheRigSideways) {
  RotatingCamera* camera = MakeSphereCamera(10, 20);
  Step();
  input.Queue({KeyChanged{Key::LeftShift, true}, KeyChanged{Key::A, true}});
  Step();
  EXPECT_NEAR(camera->GeoPosLat, 10 - 0.12f, 1e-5f);
  EXPECT_FLOAT_EQ(camera->GeoPosLon, 20);
  ExpectRigFollows(*camera);
  // The flat scene's target point keeps to the grid of the curved position.
  Node* flatTarget = Node::Create("_CamTargetPoint");
  flatTarget->SetPosition({0, 7, 0});
  input.Queue({KeyChanged{Key::A, false}, KeyChanged{Key::D, true}});
  Step();
  EXPECT_NEAR(camera->GeoPosLat, 10, 1e-5f);
  EXPECT_NEAR(flatTarget->position().x, -5 - 10 * camera->GeoPosLat, 1e-3f);
  EXPECT_FLOAT_EQ(flatTarget->position().y, 7);
  EXPECT_NEAR(flatTarget->position().z, 5 - 10 * 20, 1e-3f);
  // The overlays show while the rig moves.
  EXPECT_TRUE(gc().OverlayPosMarkerIsShown);
}

TEST_F(SphereCamera, ADragThatWouldCrossTheLimitChangesNeitherAngle) {
  // One finger (here the left button) pans while the one-finger control is set to move.
  Node* panel = gc().PanelOneFingerControl.get();
  ASSERT_NE(panel, nullptr);
  panel->SetActive(true);
  gc().OneFingerControlMove->SetIsOn(true);
  ASSERT_FALSE(gc().OneFingerControlRotate->isOn());

  // 100 pixels up and right in one frame: dy = 1200 × 10 / 720, the latitude step a × dy × 0.5
  // = 2.5 degrees.
  RotatingCamera* camera = MakeSphereCamera(10, 88);
  Step();
  input.Add("drag:600,300:700,400@2-3");
  Step(3);
  EXPECT_FLOAT_EQ(camera->GeoPosLat, 10);
  EXPECT_FLOAT_EQ(camera->GeoPosLon, 88);

  scene.engine().DestroyImmediate(center);
  camera = MakeSphereCamera(10, 80);
  Step();
  input.Add("drag:600,300:700,400@6-7");
  Step(3);
  EXPECT_NEAR(camera->GeoPosLon, 82.5f, 1e-3f);
  EXPECT_NEAR(camera->GeoPosLat, 10 + 0.3f * (2000 * 10.0f / 1280) * 0.5f, 1e-3f);
  ExpectRigFollows(*camera);
}

}  // namespace
}  // namespace kst::test
