// The orbit camera on a touch screen: three-finger panning, one-finger orbit, pinch thresholds
// and the pinch-with-twist of the field-of-view camera.
#include <cmath>

#include "globe/CameraFixture.h"
#include "support/CaseName.h"

namespace kst::test {
namespace {

FingerChanged Finger(int id, FingerAction action, float x, float y) {
  return FingerChanged{id, action, {x, y}};
}

// The horizontal angle of the camera about a point (by default its rotation point), in degrees.
float Heading(const RotatingCamera& camera, std::optional<Vec3> point = std::nullopt) {
  const Vec3 offset = camera.node()->position() - point.value_or(camera.RotationPoint);
  return std::atan2(offset.x, offset.z) * kRad2Deg;
}

class TouchCamera : public CameraFixture {
 protected:
  TouchCamera() { UsePlatform(RuntimePlatform::Android); }
};

// ----- Three-finger panning: the gain f by speed factor -----

struct PanCase {
  const char* name;
  float distance;
  float gain;
};

constexpr PanCase kPanCases[] = {
    {"a_0_3_at_5", 5, 0.05f},
    {"a_0_4_just_below_10", 9.999f, 0.05f},
    {"a_2_at_10", 10, 0.5f},
    {"a_3_at_20", 20, 0.25f},
};

class ThreeFingerPan : public TouchCamera, public ::testing::WithParamInterface<PanCase> {};

TEST_P(ThreeFingerPan, MovesTheTargetByTheGainOfTheSpeedFactor) {
  const PanCase& c = GetParam();
  const Vec3 target(0, 50, 0);
  RotatingCamera* camera =
      MakeCamera(CamType::Rotation3DPos, target - Vec3(0, 0, c.distance), target);
  Step();
  input.Queue({Finger(0, FingerAction::Down, 500, 300), Finger(1, FingerAction::Down, 600, 300),
               Finger(2, FingerAction::Down, 700, 300)});
  Step();  // the fingers come down (Began): nothing moves
  EXPECT_EQ(targetNode->position(), target);
  input.Queue(Finger(0, FingerAction::Move, 564, 300));
  Step();
  // dx = f × 200 × 64 / 1280 = 10 f; the target moves by −right × dx × 0.1.
  EXPECT_NEAR(targetNode->position().x, -c.gain, 1e-5f);
  EXPECT_NEAR(camera->node()->position().x, -c.gain, 1e-5f);
  EXPECT_TRUE(gc().OverlayPosMarkerIsShown);
}

INSTANTIATE_TEST_SUITE_P(Distances, ThreeFingerPan, ::testing::ValuesIn(kPanCases),
                         test::CaseName());

// ----- One-finger orbit: the gain r by speed factor, negated on the web build -----

struct OrbitCase {
  const char* name;
  RuntimePlatform platform;
  const char* os;
  CamType type;
  float distance;
  float gain;
};

constexpr OrbitCase kOrbitCases[] = {
    {"orbit_a_0_3", RuntimePlatform::Android, "", CamType::Rotation3DPos, 5, 0.5f},
    {"orbit_a_3", RuntimePlatform::Android, "", CamType::Rotation3DPos, 20, 1.5f},
    {"globe_a_0_6", RuntimePlatform::IPhone, "", CamType::Rotation3DPosGlobe, 85, 1},
    {"globe_a_1_25", RuntimePlatform::Android, "", CamType::Rotation3DPosGlobe, 150, 1.25f},
    {"web_on_ios", RuntimePlatform::WebGL, "iOS 17.2", CamType::Rotation3DPosGlobe, 150, -1.25f},
};

class OneFingerOrbit : public CameraFixture, public ::testing::WithParamInterface<OrbitCase> {};

TEST_P(OneFingerOrbit, TurnsAboutThePointByTheGainOfTheSpeedFactor) {
  const OrbitCase& c = GetParam();
  UsePlatform(c.platform, c.os);
  const Vec3 point(0, 0, 0);
  RotatingCamera* camera = MakeCamera(c.type, point - Vec3(0, 0, c.distance), point);
  camera->RestrictionHight = -1000;
  Step();
  const float before = Heading(*camera);
  input.Add("touch:600,300:728,300@2-3");
  Step(2);
  // yaw = r × (200 ÷ 5) × 128 / 1280 = 4 r degrees about the world's up axis.
  EXPECT_NEAR(DeltaAngle(before, Heading(*camera)), 4 * c.gain, 1e-3f);
  EXPECT_NEAR(DistanceToPoint(*camera), c.distance, 1e-3f);
  EXPECT_TRUE(gc().OverlayRotationMarkerIsShown);
}

INSTANTIATE_TEST_SUITE_P(Platforms, OneFingerOrbit, ::testing::ValuesIn(kOrbitCases),
                         test::CaseName());

// ----- Pinch: the first frame of a new pinch compares against the last distance -----

struct PinchCase {
  const char* name;
  float startDistance;  // of the second pinch; the first ended 200 pixels apart
  float zoom;           // o: +m zooms in, −m out, 0 nothing
};

constexpr PinchCase kPinchCases[] = {
    {"one_pixel_wider", 201, 0},   {"two_pixels_wider", 202, 0},     {"three_pixels_wider", 203, 1},
    {"two_pixels_closer", 198, 0}, {"three_pixels_closer", 197, -1},
};

class PinchThreshold : public TouchCamera, public ::testing::WithParamInterface<PinchCase> {};

TEST_P(PinchThreshold, TheFirstFrameComparesWithTheStoredDistance) {
  const PinchCase& c = GetParam();
  const Vec3 target(0, 50, 0);
  RotatingCamera* camera = MakeCamera(CamType::Rotation3DPos, target - Vec3(0, 0, 40), target);
  Step();
  input.Add("pinch:640,360:100:200@2-5");
  Step(5);  // through the release frame 6
  input.Add("pinch:640,360:" + std::to_string(int(c.startDistance)) + ":260@7-9");
  const float before = DistanceToPoint(*camera);
  ASSERT_GT(before, 10);  // a > 2 all along, so m = 0.75
  Step();
  EXPECT_NEAR(DistanceToPoint(*camera), before * (1 - 0.1f * 0.75f * c.zoom), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Distances, PinchThreshold, ::testing::ValuesIn(kPinchCases),
                         test::CaseName());

TEST_F(TouchCamera, PinchingApartZoomsInUpToTheNearestDistance) {
  const Vec3 target(0, 50, 0);
  RotatingCamera* camera = MakeCamera(CamType::Rotation3DPosGlobe, target - Vec3(0, 0, 60), target);
  camera->RestrictionDistanceMin = 45;
  camera->RestrictionDistanceMax = 100;
  Step();
  input.Add("pinch:640,360:100:700@2-22");
  Step(22);
  EXPECT_NEAR(DistanceToPoint(*camera), 45, 1e-3f);
  input.Add("pinch:640,360:700:20@24-64");
  Step(42);
  EXPECT_NEAR(DistanceToPoint(*camera), 100, 1e-3f);
}

TEST_F(TouchCamera, TheFieldOfViewCameraZoomsAndTwistsInOneTwoFingerFrame) {
  RotatingCamera* camera = MakeCamera(CamType::RotationPointFOV, {0, 0, -10});
  camera->RotationPoint = Vec3(0);
  Camera* view = camera->node()->GetComponent<Camera>();
  Step();
  input.Add("pinch:640,360:100:160@2-4");
  Step();  // frame 2: the fingers come down
  const float fov = view->fieldOfView;
  const float roll = camera->node()->eulerAngles().z;
  Step();  // frame 3: 30 pixels wider, the fingers' horizontal span grew by 30
  // o = m = a = 1: the field of view narrows by 2; the twist rolls by +2.3 degrees.
  EXPECT_NEAR(view->fieldOfView, fov - 2, 1e-4f);
  EXPECT_NEAR(DeltaAngle(roll, camera->node()->eulerAngles().z), 2.3f, 1e-3f);
}

TEST_F(TouchCamera, TheOneFingerControlDecidesBetweenPanAndOrbit) {
  const Vec3 target(0, 50, 0);
  RotatingCamera* camera = MakeCamera(CamType::Rotation3DPos, target - Vec3(0, 0, 20), target);
  gc().PanelOneFingerControl->SetActive(true);
  gc().OneFingerControlMove->SetIsOn(true);
  Step();
  const float heading = Heading(*camera);
  input.Add("touch:600,300:728,300@2-3");
  Step(2);
  // One finger pans (f = 0.25 at a = 3: dx = 0.25 × 200 × 128 / 1280 = 5, way 0.5) ...
  EXPECT_NEAR(targetNode->position().x, -0.5f, 1e-4f);
  EXPECT_NEAR(DeltaAngle(heading, Heading(*camera, targetNode->position())), 0, 1e-3f);
  // ... or orbits, when the control is set to rotate.
  gc().OneFingerControlRotate->SetIsOn(true);
  Step();
  input.Add("touch:600,300:728,300@5-6");
  Step(2);
  EXPECT_NEAR(targetNode->position().x, -0.5f, 1e-4f);
  EXPECT_NEAR(DeltaAngle(heading, Heading(*camera, targetNode->position())), 4 * 1.5f, 1e-3f);
}

}  // namespace
}  // namespace kst::test
