#include "platform/math/EngineMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kst {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(EngineMath, BasicTurnsFollowTheLeftHandedConventions) {
  ExpectNear(EulerToQuat(0, 90, 0) * kForward, {1, 0, 0});   // yaw right
  ExpectNear(EulerToQuat(90, 0, 0) * kForward, {0, -1, 0});  // pitch down
  ExpectNear(EulerToQuat(0, 0, 90) * kRight, {0, 1, 0});     // roll
}

// A marker at latitude/longitude is turned by Euler (90 - lat, lon + 179.75, 0); its up axis
// must point at (sin t sin p, cos t, sin t cos p) with t = 90 - lat, p = lon + 179.75.
TEST(EngineMath, MarkerDirectionFromEulerZThenXThenY) {
  const float cases[][2] = {{0, 0}, {45, 10}, {-33.9f, 151.2f}, {89, -179}, {-60, -75.5f}};
  for (auto& c : cases) {
    const float t = (90 - c[0]) * kDeg2Rad;
    const float p = (c[1] + 179.75f) * kDeg2Rad;
    const Quat q = EulerToQuat(90 - c[0], c[1] + 179.75f, 0);
    ExpectNear(q * kUp, {std::sin(t) * std::sin(p), std::cos(t), std::sin(t) * std::cos(p)});
  }
}

// The curved-tile rig: Euler (0, 1 - L, B) applied to (40, 0, 0) lands at latitude B and at
// phi = L - 1 degrees: 40 * (cos B cos phi, sin B, cos B sin phi).
TEST(EngineMath, SphereRigPointsAtLatitudeAndShiftedLongitude) {
  const float cases[][2] = {{37, 14}, {0, 0}, {-45, 120}, {60, -30}};
  for (auto& c : cases) {
    const float b = c[0] * kDeg2Rad;
    const float phi = (c[1] - 1) * kDeg2Rad;
    const Vec3 p = EulerToQuat(0, 1 - c[1], c[0]) * Vec3(40, 0, 0);
    ExpectNear(p,
               40.0f * Vec3(std::cos(b) * std::cos(phi), std::sin(b), std::cos(b) * std::sin(phi)),
               1e-3f);
  }
}

TEST(EngineMath, EulerReadBackLiesInZeroTo360AndRoundTrips) {
  const Vec3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {350, 1, 359}, {80, 200, 10}, {0, 0, 0}};
  for (const Vec3& e : cases) {
    const Vec3 back = QuatToEuler(EulerToQuat(e));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // Same rotation, not necessarily the same triple.
    EXPECT_LT(Angle(EulerToQuat(back), EulerToQuat(e)), 1e-2f);
  }
  ExpectNear(QuatToEuler(EulerToQuat(-10, -20, -30)), {350, 340, 330}, 1e-3f);
  // At the x pole only y - z is defined; the read-back puts it into y.
  const Vec3 pole = QuatToEuler(EulerToQuat(90, 30, 10));
  EXPECT_NEAR(pole.x, 90, 1e-2f);
  EXPECT_LT(Angle(EulerToQuat(pole), EulerToQuat(90, 30, 10)), 0.05f);
}

TEST(EngineMath, LookRotationKeepsUpAndHandlesParallelUp) {
  const Quat q = LookRotation({1, 0, 0});
  ExpectNear(q * kForward, {1, 0, 0});
  ExpectNear(q * kUp, {0, 1, 0});
  ExpectNear(q * kRight, {0, 0, -1});  // left-handed: right of +x-facing is -z
  const Quat down = LookRotation({0, -1, 0});
  ExpectNear(down * kForward, {0, -1, 0});
}

TEST(EngineMath, RotateAroundALine) {
  ExpectNear(RotateAround({40, 0, 0}, {0, 0, 0}, kUp, 90), {0, 0, -40});
  ExpectNear(RotateAround({2, 1, 0}, {1, 1, 0}, kForward, 180), {0, 1, 0});
}

TEST(EngineMath, ScalarHelpers) {
  EXPECT_FLOAT_EQ(Lerp(0, 10, 1.5f), 10);
  EXPECT_FLOAT_EQ(LerpUnclamped(0, 10, 1.5f), 15);
  EXPECT_FLOAT_EQ(Repeat(-1, 360), 359);
  EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(NormalizeAngle(-0.0f), 0);
  EXPECT_FLOAT_EQ(NormalizeAngle(720.5f), 0.5f);
  EXPECT_FLOAT_EQ(MoveTowards(0, 10, 3), 3);
  EXPECT_FLOAT_EQ(MoveTowards(9, 10, 3), 10);
}

}  // namespace
}  // namespace kst
