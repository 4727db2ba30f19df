/*
 * Implements the rotation, angle and interpolation helpers as stateless functions. Rotations are
 * built as glm quaternions, with degrees converted to radians on the way in and back on the way
 * out. SafeNormalize underlies the direction-based functions, so a zero vector reaches them as
 * zero instead of NaN, and Repeat and NormalizeAngle do the angle wrapping.
 */
#include "platform/math/EngineMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kst {

Quat EulerToQuat(const Vec3& d) {
  return EulerToQuat(d.x, d.y, d.z);
}

Quat EulerToQuat(float x, float y, float z) {
  const Quat qx = glm::angleAxis(x * kDeg2Rad, kRight);
  const Quat qy = glm::angleAxis(y * kDeg2Rad, kUp);
  const Quat qz = glm::angleAxis(z * kDeg2Rad, kForward);
  // The rightmost factor acts first, so this order must match the matrix layout QuatToEuler takes
  // apart.
  return qy * qx * qz;
}

Vec3 QuatToEuler(const Quat& q) {
  // For R = Ry * Rx * Rz:  R[1][2] = -sin x,  R[0][2] = sin y cos x,  R[2][2] = cos y cos x,
  // R[1][0] = cos x sin z,  R[1][1] = cos x cos z  (row, column). glm stores m[column][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&](int row, int col) { return static_cast<double>(m[col][row]); };
  // Rounding can push the sine slightly past 1, where asin would return NaN.
  const double sx = std::clamp(-at(1, 2), -1.0, 1.0);
  double x = std::asin(sx);
  double y = 0;
  double z = 0;
  // Near the poles cos x is almost zero, so both arguments of each atan2 below would be mostly
  // rounding noise.
  if (std::abs(sx) < 0.9999995) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    // Gimbal lock: only y - z (or y + z) is defined; put it all into y.
    y = std::atan2(-at(2, 0), at(0, 0));
  }
  constexpr double r2d = 57.29577951308232;
  return {NormalizeAngle(static_cast<float>(x * r2d)), NormalizeAngle(static_cast<float>(y * r2d)),
          NormalizeAngle(static_cast<float>(z * r2d))};
}

Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * kDeg2Rad, SafeNormalize(axis));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  const Vec3 f = SafeNormalize(forward);
  if (glm::length(f) == 0) return Quat(1, 0, 0, 0);
  Vec3 r = glm::cross(up, f);
  // With up parallel to forward the cross product vanishes and gives no right axis.
  if (glm::length(r) < 1e-6f) return FromToRotation(kForward, f);
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  const Vec3 a = SafeNormalize(from);
  const Vec3 b = SafeNormalize(to);
  const float d = glm::dot(a, b);
  if (d >= 1.0f - 1e-7f) return Quat(1, 0, 0, 0);
  // Opposite directions leave no cross product to turn about, so any perpendicular axis serves for
  // the half turn. kRight supplies it unless a itself lies along x, then kUp does.
  if (d <= -1.0f + 1e-7f) {
    Vec3 axis = glm::cross(kRight, a);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(kUp, a);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  const Vec3 axis = glm::cross(a, b);
  // Adding 1 to the cosine halves the angle without trigonometry: for perpendicular inputs w is 1
  // and the axis has length 1, which normalises to cos 45° and sin 45°.
  return glm::normalize(Quat(1.0f + d, axis.x, axis.y, axis.z));
}

float Angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, hence the absolute value; the upper limit keeps acos in its
  // domain.
  const float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

float Angle(const Vec3& a, const Vec3& b) {
  const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (denom < 1e-15f) return 0;
  return std::acos(Clamp(glm::dot(a, b) / denom, -1, 1)) * kRad2Deg;
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
  return glm::slerp(a, b, Clamp01(t));
}

float Clamp(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
float Clamp01(float v) {
  return Clamp(v, 0, 1);
}
float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
  return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  // The zero test matters when maxDistance is negative, where the first test fails and the
  // division below would be by zero.
  if (len <= maxDistance || len == 0) return target;
  return current + d / len * maxDistance;
}

float Repeat(float t, float length) {
  // floor makes negative input wrap upward: Repeat(-30, 360) is -30 + 360 = 330.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  // From 10 to 350 the wrapped difference is 340, which becomes -20, the shorter way round.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float NormalizeAngle(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360, which must become 0.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  // Eases in and out with zero slope at both ends; t = 0.25 becomes 0.15625.
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

Vec3 RotateAround(const Vec3& point, const Vec3& pivot, const Vec3& axis, float degrees) {
  return pivot + AngleAxis(degrees, axis) * (point - pivot);
}

bool Approximately(float a, float b) {
  // The tolerance is relative for large values, about 0.001 at 1000, with a fixed floor so that
  // values near zero can still match.
  return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)),
                                    std::numeric_limits<float>::epsilon() * 8);
}

Vec3 SafeNormalize(const Vec3& v) {
  const float len = glm::length(v);
  return len > 1e-12f ? v / len : Vec3(0);
}

}  // namespace kst
