// The globe camera of the main scene: below the menu rotator's node, orbiting the globe's centre.
#include <cmath>

#include "globe/CamRotatorScript.h"
#include "globe/CameraFixture.h"
#include "support/CaseName.h"

namespace kst::test {
namespace {

class GlobeCamera : public CameraFixture {
 protected:
  GlobeCamera() : camera(ado().GlobalCamera.get()) {}

  // As entering the globe view does: the menu rotator rests and the user steers.
  void EnterGlobeView() {
    gc().SetMenuCameraRotation(false);
    ASSERT_TRUE(camera->m_CameraControl);
  }

  // The camera's pitch as a signed angle: positive while it looks down from above.
  float Pitch() const {
    const float p = camera->node()->eulerAngles().x;
    return p > 180 ? p - 360 : p;
  }
  float Heading() const {
    const Vec3 at = camera->node()->position();
    return std::atan2(at.x, at.z) * kRad2Deg;
  }

  RotatingCamera* camera;
};

TEST_F(GlobeCamera, SitsBelowTheRotatorAndWaitsForControl) {
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->node()->path(), "Root/UI_CamRotator/MainRotationCamera");
  EXPECT_EQ(
      camera->node()->parent()->childCount() > 0 ? camera->node()->parent()->child(0) : nullptr,
      camera->node());
  EXPECT_EQ(ado().GlobeBaseCams.get(), camera->node()->parent());
  EXPECT_EQ(camera->CameraType, CamType::Rotation3DPosGlobe);
  EXPECT_FALSE(camera->m_CameraControl);
  EXPECT_EQ(camera->RotationPoint, Vec3(0));

  // With the menu rotator resting and without control, a drag leaves it where it is.
  ado().GlobeBaseCams->GetComponent<CamRotatorScript>()->RotateMode = false;
  const Vec3 start = camera->node()->position();
  input.Add("drag:640,360:800,360@1-5");
  Step(6);
  EXPECT_EQ(camera->node()->position(), start);
}

TEST_F(GlobeCamera, ADragOrbitsTheCentreAndTheWheelZooms) {
  EnterGlobeView();
  Step();  // the distance of 100 units gives a = 0.75 from now on
  const float heading = Heading();
  // 160 pixels to the right in 10 steps: yaw = a × 2000 × 1.6 / 1280 per step.
  input.Add("drag:640,360:800,360@2-12");
  Step(12);
  EXPECT_NEAR(DeltaAngle(heading, Heading()), 10 * 0.75f * 2000 * 1.6f / 1280, 1e-2f);
  EXPECT_NEAR(DistanceToPoint(*camera), 100, 1e-3f);
  // The camera keeps looking at the centre.
  EXPECT_LT(AngleBetween(camera->node()->forward(), -camera->node()->position()), 1e-2f);

  input.Add("scroll:0.1@15");
  Step(3);
  EXPECT_NEAR(DistanceToPoint(*camera), 90, 1e-3f);
}

TEST_F(GlobeCamera, StaysWithinItsDistanceAndPitchLimits) {
  EnterGlobeView();
  Step();
  input.Add("scroll:1@2-3");
  Step(3);
  EXPECT_NEAR(DistanceToPoint(*camera), camera->RestrictionDistanceMin, 1e-3f);
  input.Add("scroll:-5@5");
  Step(2);
  EXPECT_NEAR(DistanceToPoint(*camera), camera->RestrictionDistanceMax, 1e-3f);
}

TEST_F(GlobeCamera, StopsTurningAtItsPitchLimits) {
  EnterGlobeView();
  Step();
  // 12 pixels a frame: the pitch changes by a × 1200 × 1.2 / 720 = 1.5 degrees a frame, until
  // it has passed a limit. Upward motion lowers the camera, so it ends up looking up.
  input.Add("drag:640,0:640,720@2-62");
  Step(62);
  EXPECT_LE(Pitch(), camera->RestrictionAngleXMin);
  EXPECT_GT(Pitch(), camera->RestrictionAngleXMin - 1.5f);
  input.Add("drag:640,720:640,-720@64-184");
  Step(122);
  EXPECT_GE(Pitch(), camera->RestrictionAngleXMax);
  EXPECT_LT(Pitch(), camera->RestrictionAngleXMax + 1.5f);
  EXPECT_NEAR(DistanceToPoint(*camera), 100, 1e-2f);
}

TEST_F(GlobeCamera, TheRightButtonRollsAboutTheViewAxis) {
  EnterGlobeView();
  Step();
  const Vec3 start = camera->node()->position();
  input.Queue({PointerPlaced{{640, 360}}, MouseButtonChanged{1, true}});
  Step();
  input.Queue(PointerMoved{{640, 432}});  // "Mouse Y" 7.2: roll −(7.2 × 1200 / 720) = −12°
  Step();
  EXPECT_NEAR(DeltaAngle(0, camera->node()->eulerAngles().z), -12, 1e-2f);
  EXPECT_NEAR(glm::distance(camera->node()->position(), start), 0, 1e-3f);
  input.Queue(MouseButtonChanged{1, false});
  Step();
}

// A globe-mode camera turns by its speed factor (distance − 25) / 100: closer in than 25 units
// the factor is negative and a drag turns it the other way.
struct GlobeOrbitCase {
  const char* name;
  float distance;
  float degrees;  // of yaw for a drag of 64 pixels to the right
};

class GlobeOrbitGain : public CameraFixture,
                       public ::testing::WithParamInterface<GlobeOrbitCase> {};

TEST_P(GlobeOrbitGain, FollowsTheSignOfTheSpeedFactor) {
  const GlobeOrbitCase& c = GetParam();
  RotatingCamera* camera = MakeCamera(CamType::Rotation3DPosGlobe, {0, 0, -c.distance}, Vec3(0));
  camera->RestrictionHight = -1000;
  Step();
  const Vec3 start = camera->node()->position();
  input.Add("drag:640,360:704,360@2-3");  // "Mouse X" 6.4 in one frame
  Step(2);
  // yaw = a × 200 × 6.4 / 1280 = a degrees about the world's up axis.
  const Vec3 at = camera->node()->position();
  EXPECT_NEAR(
      DeltaAngle(std::atan2(start.x, start.z) * kRad2Deg, std::atan2(at.x, at.z) * kRad2Deg),
      c.degrees, 1e-4f);
  EXPECT_NEAR(DistanceToPoint(*camera), c.distance, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Distances, GlobeOrbitGain,
                         ::testing::Values(GlobeOrbitCase{"far_out_positive", 125, 1},
                                           GlobeOrbitCase{"at_25_still", 25, 0},
                                           GlobeOrbitCase{"close_in_negative", 20, -0.05f}),
                         test::CaseName());

}  // namespace
}  // namespace kst::test
