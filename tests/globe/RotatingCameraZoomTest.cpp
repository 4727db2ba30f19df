// The orbit camera's zoom (wheel, keys, zoom buttons), its idle rotation, and the frames in
// which it ignores input.
#include <cmath>

#include "globe/CameraFixture.h"
#include "platform/ui/Button.h"
#include "support/CaseName.h"

namespace kst::test {
namespace {

// ----- Wheel zoom: limits of distance and height -----

struct WheelCase {
  const char* name;
  Vec3 camera;
  Vec3 point;
  float wheel;
  Vec3 expected;
};

const WheelCase kWheelCases[] = {
    // 5 units away, 10 closer would pass the point: it stops at the nearest distance 1.
    {"clamped_at_nearest", {0, 3, -4}, {0, 0, 0}, 0.1f, {0, 0.6f, -0.8f}},
    {"closer", {0, 6, -8}, {0, 0, 0}, 0.02f, {0, 4.8f, -6.4f}},
    {"away_clamped_at_farthest", {0, 6, -8}, {0, 0, 0}, -1, {0, 30, -40}},
    // Toward a point below the lowest height: the new place (y −0.437) is lifted to 0.1 + 0.1.
    {"lifted_above_the_lowest_height",
     {0, 1, -10},
     {0, -2, 0},
     0.05f,
     {0, 0.2f, -10 * (std::sqrt(109.0f) - 5) / std::sqrt(109.0f)}},
};

class WheelZoom : public CameraFixture, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(WheelZoom, MovesAlongTheRayFromThePointInsideTheLimits) {
  const WheelCase& c = GetParam();
  RotatingCamera* camera = MakeCamera(CamType::Rotation3DPos, c.camera);
  camera->RotationPoint = c.point;
  Step();
  input.Add("scroll:" + std::to_string(c.wheel) + "@2");
  Step();
  const Vec3 at = camera->node()->position();
  EXPECT_NEAR(at.x, c.expected.x, 1e-4f);
  EXPECT_NEAR(at.y, c.expected.y, 1e-4f);
  EXPECT_NEAR(at.z, c.expected.z, 1e-4f);
  EXPECT_EQ(camera->TargetPosition, at);
}

INSTANTIATE_TEST_SUITE_P(Cases, WheelZoom, ::testing::ValuesIn(kWheelCases), test::CaseName());

// ----- The zoom buttons of the one-finger control -----

class ZoomButtons : public CameraFixture {
 protected:
  ZoomButtons() {
    gc().PanelOneFingerControl->SetActive(true);
    zoomIn = scene.engine()
                 .Find("Root/CanvasTileView/PanelOneFingerControl/ButtonZoomIn")
                 ->GetComponent<Button>();
    zoomOut = scene.engine()
                  .Find("Root/CanvasTileView/PanelOneFingerControl/ButtonZoomOut")
                  ->GetComponent<Button>();
  }
  Button* zoomIn = nullptr;
  Button* zoomOut = nullptr;
};

TEST_F(ZoomButtons, HoldingAButtonZoomsAStepEveryFrame) {
  RotatingCamera* ortho = MakeCamera(CamType::MapCamOrtho, {0, 20, 0});
  Camera* orthoView = ortho->node()->GetComponent<Camera>();
  orthoView->orthographic = true;
  RotatingCamera* fov = MakeCamera(CamType::RotationPointFOV, {100, 20, 0});
  Camera* fovView = fov->node()->GetComponent<Camera>();
  RotatingCamera* orbit = MakeCamera(CamType::Rotation3DPos, {0, 30, -40});
  orbit->RotationPoint = Vec3(0);

  zoomIn->PointerDown();
  EXPECT_TRUE(gc().OneFingerZoomIn);
  Step(2);
  EXPECT_NEAR(orthoView->orthographicSize, 5 * 0.995f * 0.995f, 1e-5f);
  EXPECT_NEAR(fovView->fieldOfView, 60 - 2 * 0.099999994f, 1e-4f);
  EXPECT_NEAR(DistanceToPoint(*orbit), 48, 1e-4f);  // 0.01 × ZoomSpeed per frame
  zoomIn->PointerUp();
  EXPECT_FALSE(gc().OneFingerZoomIn);
  Step();
  EXPECT_NEAR(DistanceToPoint(*orbit), 48, 1e-4f);

  zoomOut->PointerDown();
  Step();
  EXPECT_NEAR(orthoView->orthographicSize, 5 * 0.995f * 0.995f * 1.005f, 1e-5f);
  EXPECT_NEAR(fovView->fieldOfView, 60 - 0.099999994f, 1e-4f);
  EXPECT_NEAR(DistanceToPoint(*orbit), 49, 1e-4f);
  zoomOut->PointerUp();
}

TEST_F(ZoomButtons, TheSphereCameraOnlySetsItsTargetAndTheFinalMoveFollows) {
  for (const int speed : {1, 0}) {
    RotatingCamera* camera = MakeCamera(CamType::Rotation3DPos, {0, 50, -5}, Vec3(0, 50, 0));
    camera->CameraIsOnSphere = true;
    camera->IdleRotationSpeed = speed;
    camera->RestrictionHight = -1000;
    camera->ZoomSpeed = 1;  // the sphere rig's
    // Keyboard steering would put the camera on its target at once.
    camera->OptionsAllowKeyboardControl = false;
    Step();
    zoomIn->PointerDown();
    Step();
    zoomIn->PointerUp();
    // The step set the target 2 % of the distance of 5 closer; with speed 1 the final move
    // lands on it, with speed 0 the camera stays.
    EXPECT_NEAR(camera->TargetPosition.z, -4.9f, 1e-5f) << speed;
    EXPECT_NEAR(camera->node()->position().z, speed == 1 ? -4.9f : -5.0f, 1e-5f) << speed;
    Step();
    Remove(camera);
  }
}

// ----- Idle rotation -----

TEST_F(CameraFixture, IdleRotationStartsAfter15SecondsAndStopsAtTheNextInput) {
  const Vec3 target(0, 50, 0);
  RotatingCamera* camera = MakeCamera(CamType::Rotation3DPos, target - Vec3(0, 0, 20), target);
  const Vec3 start = camera->node()->position();
  // Frames of 0.25 s: after 61 frames the counter stands at 15.25 > 15.
  Step(61, 0.25f);
  EXPECT_FALSE(camera->IdleSwitch);
  EXPECT_NEAR(glm::distance(camera->node()->position(), start), 0, 1e-5f);
  Step(1, 0.25f);
  EXPECT_TRUE(camera->IdleSwitch);
  const Vec3 offset = camera->node()->position() - target;
  EXPECT_NEAR(Angle(start - target, offset), 0.25f, 1e-3f);  // 1 degree per second
  Step(4, 0.25f);
  EXPECT_NEAR(Angle(start - target, camera->node()->position() - target), 1.25f, 1e-3f);

  // Any key stops it and starts the count again from one frame.
  input.Queue(KeyChanged{Key::Space, true});
  Step(1, 0.25f);
  EXPECT_FALSE(camera->IdleSwitch);
  EXPECT_FLOAT_EQ(camera->IdleCounter, 0.25f);
  input.Queue(KeyChanged{Key::Space, false});
  const Vec3 stopped = camera->node()->position();
  Step(4, 0.25f);
  EXPECT_NEAR(glm::distance(camera->node()->position(), stopped), 0, 1e-5f);
  EXPECT_FLOAT_EQ(camera->IdleCounter, 1.25f);
  // So does moving the pointer.
  Step(57, 0.25f);
  EXPECT_TRUE(camera->IdleSwitch);
  input.Add("drag:10,10:20,20@" + std::to_string(scene.engine().frameCount() + 1));
  Step(1, 0.25f);
  EXPECT_FALSE(camera->IdleSwitch);
}

TEST_F(CameraFixture, AtIdleRotationSpeedZeroTheCameraNeverTurnsButStillZooms) {
  const Vec3 target(0, 50, 0);
  RotatingCamera* camera = MakeCamera(CamType::Rotation3DPos, target - Vec3(0, 0, 20), target);
  camera->IdleRotationSpeed = 0;
  const Vec3 start = camera->node()->position();
  Step(80, 0.25f);
  EXPECT_TRUE(camera->IdleSwitch);
  EXPECT_NEAR(glm::distance(camera->node()->position(), start), 0, 1e-5f);
  input.Add("scroll:0.05@" + std::to_string(scene.engine().frameCount() + 1));
  Step();
  EXPECT_NEAR(DistanceToPoint(*camera), 15, 1e-4f);
}

TEST_F(CameraFixture, IdleRotationBelongsToTwoModesOnly) {
  for (const CamType type : {CamType::MapCamOrtho, CamType::Rotation3DPosGlobe}) {
    RotatingCamera* camera = MakeCamera(type, {0, 50, -20}, Vec3(0, 50, 0));
    const Vec3 start = camera->node()->position();
    Step(70, 0.25f);
    EXPECT_FALSE(camera->IdleSwitch) << int(type);
    EXPECT_FLOAT_EQ(camera->IdleCounter, 0) << int(type);
    EXPECT_NEAR(glm::distance(camera->node()->position(), start), 0, 1e-5f) << int(type);
    Remove(camera);
  }
}

// ----- Frames without steering -----

TEST_F(ZoomButtons, OverAnOpenPanelTheCameraIgnoresInputAndKeepsItsDistance) {
  const Vec3 target(0, 50, 0);
  RotatingCamera* camera = MakeCamera(CamType::Rotation3DPos, target - Vec3(0, 0, 20), target);
  Step();
  ASSERT_FLOAT_EQ(camera->m_CameraDistanceFromRotation, 20);

  // The open position-input panel makes the whole screen count as interface.
  gc().InputPositionPanel->SetActive(true);
  input.Add("drag:600,300:700,400@2-4");
  input.Add("scroll:0.1@3");
  input.Queue({KeyChanged{Key::D, true}, KeyChanged{Key::LeftArrow, true}});
  const Vec3 before = camera->node()->position();
  Step(4);
  EXPECT_TRUE(ado().onGUI);
  EXPECT_EQ(targetNode->position(), target);
  EXPECT_NEAR(glm::distance(camera->node()->position(), before), 0, 1e-5f);

  // The zoom buttons still act (they run first), but the distance keeps its last value.
  zoomIn->PointerDown();
  Step();
  zoomIn->PointerUp();
  EXPECT_NEAR(DistanceToPoint(*camera), 19, 1e-4f);
  EXPECT_FLOAT_EQ(camera->m_CameraDistanceFromRotation, 20);
}

TEST_F(CameraFixture, WithoutControlOnlyTheZoomButtonsAndTheIdleCountRun) {
  const Vec3 target(0, 50, 0);
  RotatingCamera* camera = MakeCamera(CamType::Rotation3DPos, target - Vec3(0, 0, 20), target);
  camera->m_CameraControl = false;
  input.Add("drag:600,300:700,400@1-3");
  input.Add("scroll:0.1@2");
  input.Queue(KeyChanged{Key::D, true});
  const Vec3 before = camera->node()->position();
  Step(4);
  EXPECT_EQ(targetNode->position(), target);
  EXPECT_NEAR(glm::distance(camera->node()->position(), before), 0, 1e-5f);
  EXPECT_FLOAT_EQ(camera->m_CameraDistanceFromRotation, 0);
  EXPECT_NEAR(camera->IdleCounter, 4 * kFrame, 1e-5f);  // input does not reset it
}

// ----- Panning the map camera -----

TEST_F(CameraFixture, TheMapCameraPansWithTheLeftButtonScaledByItsSize) {
  RotatingCamera* camera = MakeCamera(CamType::MapCamOrtho, {0, 20, 0});
  camera->node()->SetEulerAngles({90, 0, 0});  // looking down, its top toward +z
  camera->TargetPosition = camera->node()->position();
  Camera* view = camera->node()->GetComponent<Camera>();
  view->orthographic = true;
  view->orthographicSize = 10;
  Step();
  input.Add("drag:600,300:728,372@2-3");
  Step(2);
  // dx = 200 × 12.8 / 1280 = 2, dy = 120 × 7.2 / 720 = 1.2; k = 10 / 5 = 2. The way is
  // −right × dx × k − fwd × dy × k, with fwd = right × world up = +z here.
  const Vec3 at = camera->node()->position();
  EXPECT_NEAR(at.x, -4, 1e-4f);
  EXPECT_NEAR(at.z, -2.4f, 1e-4f);
  EXPECT_NEAR(at.y, 20, 1e-4f);
  // The wheel changes its size: 0.1 × size × −0.5.
  input.Add("scroll:0.1@5");
  Step(2);
  EXPECT_NEAR(view->orthographicSize, 9.5f, 1e-4f);
}

}  // namespace
}  // namespace kst::test
