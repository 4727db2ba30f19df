// The main-menu camera rotator on the real main scene's rig.
#include "globe/CamRotatorScript.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/ApplicationData.h"
#include "platform/core/Log.h"
#include "platform/env/Environment.h"
#include "platform/scene/Engine.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

// Looks up the rig, its camera and the rotator once per test and then drives them frame by frame.
// The tests change the orientation or a rotator flag, run frames and read the resulting
// transforms.
class CamRotatorScriptTest : public ::testing::Test {
 protected:
  // The assertions are fatal because the tests use these pointers unchecked; when one fails in
  // SetUp, the test body is not run.
  void SetUp() override {
    Log::SetEcho(false);
    scene.Load();
    rig = scene.engine().Find("UI_CamRotator");
    ASSERT_NE(rig, nullptr);
    rotator = rig->GetComponent<CamRotatorScript>();
    ASSERT_NE(rotator, nullptr);
    ASSERT_GT(rig->childCount(), 0u);
    // The camera is the rig's first child, so its local position and angles are relative to the
    // rig and stay free of the rig's own swing.
    camera = rig->child(0);
    EXPECT_EQ(camera->name(), "MainRotationCamera");
    EXPECT_TRUE(rotator->RotateMode);
  }
  // Changes a copy of the current environment and installs it, so all other settings are kept. The
  // rotator follows the new orientation in the next frame.
  void SetOrientation(ScreenOrientation orientation) {
    Environment environment = Environment::Current();
    environment.SetOrientation(orientation);
    Environment::SetCurrent(environment);
  }
  // The count is in frames, not seconds: 90 frames at 30 fps are three seconds.
  void Frames(int count, float fps) {
    for (int i = 0; i < count; ++i) scene.engine().Step(1.0f / fps);
  }
  // Euler angles may come back as 0 to 360, so a small negative pitch reads as nearly 360. This
  // maps 350 to -10 and leaves 180 as it is; it unwinds one turn at most.
  static float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

  MainScene scene;
  Node* rig = nullptr;
  Node* camera = nullptr;
  CamRotatorScript* rotator = nullptr;
};

struct DepthCase {
  float fps;
  float remaining;  // share of the gap to the wanted depth left after one frame
};

class CamRotatorDepth : public CamRotatorScriptTest,
                        public ::testing::WithParamInterface<DepthCase> {};

TEST_P(CamRotatorDepth, ClosesTheGapByOneMinusTPerFrame) {
  SetOrientation(ScreenOrientation::Portrait);  // wanted depth -150
  camera->SetLocalPosition(Vec3(0, 0, -100));
  Frames(1, GetParam().fps);
  EXPECT_FLOAT_EQ(rotator->CamDistance, -150);
  const float before = camera->localPosition().z + 150;
  // Guards the division below: a camera already at its wanted depth would leave no gap to compare.
  ASSERT_GT(before, 0);
  Frames(1, GetParam().fps);
  const float after = camera->localPosition().z + 150;
  EXPECT_NEAR(after / before, GetParam().remaining, 1e-4f);
}

// t = 25 × Δt: 0.83 at 30 fps (17 % closed), 0.42 at 60 fps (58 %), 1 at 20 fps (no move).
INSTANTIATE_TEST_SUITE_P(FrameRates, CamRotatorDepth,
                         ::testing::Values(DepthCase{30, 25.0f / 30}, DepthCase{60, 25.0f / 60},
                                           DepthCase{20, 1}),
                         [](const auto& info) {
                           // The cast keeps the decimal point out of the name, since test names
                           // may hold only letters, digits and underscores.
                           return std::to_string(static_cast<int>(info.param.fps)) + "fps";
                         });

// Two seconds in portrait let the camera settle first, so the landscape move starts from known
// values.
TEST_F(CamRotatorScriptTest, PortraitToLandscapeMovesTheCameraNearerAndAside) {
  SetOrientation(ScreenOrientation::Portrait);
  Frames(120, 60);
  EXPECT_NEAR(camera->localPosition().z, -150, 0.01f);
  EXPECT_NEAR(Signed(camera->localEulerAngles().x), 10, 0.01f);
  EXPECT_NEAR(Signed(camera->localEulerAngles().y), 0, 0.01f);

  SetOrientation(ScreenOrientation::LandscapeLeft);
  // The wanted values switch at once while the camera eases after them: at 60 fps 0.42 of the 50
  // units remain, which puts it near -120.8.
  Frames(1, 60);
  EXPECT_FLOAT_EQ(rotator->CamDistance, -100);
  EXPECT_FLOAT_EQ(rotator->CamSideLook, 20);
  EXPECT_FLOAT_EQ(rotator->CamLookUp, 0);
  // Part of the way after one frame, there after a few dozen.
  EXPECT_GT(camera->localPosition().z, -150);
  EXPECT_LT(camera->localPosition().z, -100);
  Frames(40, 60);
  EXPECT_NEAR(camera->localPosition().z, -100, 0.01f);
  EXPECT_NEAR(Signed(camera->localEulerAngles().x), 0, 0.01f);
  EXPECT_NEAR(Signed(camera->localEulerAngles().y), 20, 0.01f);
  EXPECT_NEAR(Signed(camera->localEulerAngles().z), 0, 0.01f);
}

TEST_F(CamRotatorScriptTest, TheRigSwingsBetweenTheTurningPitchesAndTurnsSteadily) {
  // Fastest in the middle: 0.25 × 10 = 2.5 degrees per second upward.
  Frames(1, 30);
  // One frame is 1/30 second, so the pitch gains about 0.083 degrees and the yaw loses about
  // 0.067.
  EXPECT_NEAR(Signed(rig->localEulerAngles().x), 2.5f / 30, 1e-4f);
  EXPECT_NEAR(Signed(rig->localEulerAngles().y), -2.0f / 30, 1e-4f);
  EXPECT_NEAR(Signed(rig->localEulerAngles().z), 0, 1e-3f);

  float lowest = 0;
  float highest = 0;
  bool wentDown = false;
  // Two minutes of frames, enough for the swing to reach both ends. The extremes must lie between
  // 22.5 and 23 degrees on either side.
  for (int i = 0; i < 30 * 120; ++i) {
    Frames(1, 30);
    const float pitch = Signed(rig->localEulerAngles().x);
    lowest = std::min(lowest, pitch);
    highest = std::max(highest, pitch);
    wentDown |= rotator->down;
    // Exactly one direction flag is set in each frame, also in the one where the swing turns
    // round.
    EXPECT_NE(rotator->up, rotator->down);
  }
  EXPECT_TRUE(wentDown);
  EXPECT_GT(highest, 22.5f);
  EXPECT_LT(highest, 23.0f);
  EXPECT_LT(lowest, -22.5f);
  EXPECT_GT(lowest, -23.0f);
}

TEST_F(CamRotatorScriptTest, RotateModeOffResetsTheRigAndLooksAtTheOrigin) {
  SetOrientation(ScreenOrientation::LandscapeRight);
  // Three seconds turn the rig by about 6 degrees and the camera aside, so that the reset has
  // something to undo.
  Frames(90, 30);
  ASSERT_GT(std::abs(Signed(rig->localEulerAngles().y)), 1);
  ASSERT_GT(std::abs(Signed(camera->localEulerAngles().y)), 1);

  rotator->RotateMode = false;
  Frames(1, 30);
  // The quaternion is written w first, so this is the identity. Exact equality holds because the
  // rotation is reset within one frame instead of easing back.
  EXPECT_EQ(rig->localRotation(), Quat(1, 0, 0, 0));
  EXPECT_FLOAT_EQ(rotator->CamLookUp, 0);
  EXPECT_FLOAT_EQ(rotator->CamSideLook, 0);
  // From the camera the origin lies along its negated position. The dot product of two unit
  // vectors is 1 when they point the same way, and the tolerance allows about a quarter of a
  // degree.
  const Vec3 toOrigin = glm::normalize(-camera->position());
  EXPECT_NEAR(glm::dot(camera->forward(), toOrigin), 1, 1e-5f);
}

// No frame runs between call and check, so the flag must change within the call itself.
TEST_F(CamRotatorScriptTest, TheGlobeViewStopsTheRotatorAndTheMainMenuStartsIt) {
  auto* gc = ApplicationData::GetADO()->GetComponent<GUIControl>();
  gc->SetMenuCameraRotation(false);
  EXPECT_FALSE(rotator->RotateMode);
  gc->SetMenuCameraRotation(true);
  EXPECT_TRUE(rotator->RotateMode);
}

TEST_F(CamRotatorScriptTest, TheMenuLightTurnsAboutItsUpAxis) {
  ASSERT_TRUE(rotator->LightObj);
  // The forward direction is perpendicular to the light's own up axis, so the angle between the
  // two directions equals the whole turn.
  const Vec3 before = rotator->LightObj->forward();
  Frames(30, 30);  // one second: 10 degrees
  EXPECT_NEAR(Angle(before, rotator->LightObj->forward()), 10, 0.05f);
}

}  // namespace
}  // namespace kst::test
