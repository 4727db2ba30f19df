#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kst {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Conventions of the engine (they decide whether the application's numbers come out right):
// - left-handed, y-up world; forward = rotation * (0,0,1), up = (0,1,0), right = (1,0,0);
// - Euler angles in degrees, applied about z first, then x, then y: q = qy * qx * qz;
// - angles read back from a rotation lie in [0, 360).
// A positive turn about y carries forward (+z) toward right (+x); a positive turn about x tilts
// forward down toward -y. These are the standard rotation formulas, so glm's quaternions serve.

constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29577951308232f;

inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kRight{1, 0, 0};

Quat EulerToQuat(const Vec3& degrees);
Quat EulerToQuat(float x, float y, float z);
// Inverse of EulerToQuat; every component in [0, 360). At the poles of x (±90) z is taken as 0.
Vec3 QuatToEuler(const Quat& q);

Quat AngleAxis(float degrees, const Vec3& axis);
// The rotation whose forward is `forward` and whose up lies in the plane of `forward` and `up`.
// When they are parallel the rotation turns +z onto `forward` by the shortest arc.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
Quat FromToRotation(const Vec3& from, const Vec3& to);
float Angle(const Quat& a, const Quat& b);          // degrees between two rotations
float Angle(const Vec3& a, const Vec3& b);          // degrees between two directions
Quat Slerp(const Quat& a, const Quat& b, float t);  // t clamped to [0, 1]

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
float LerpUnclamped(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
float Repeat(float t, float length);            // t wrapped into [0, length)
float DeltaAngle(float current, float target);  // shortest signed difference, in (-180, 180]
float NormalizeAngle(float degrees);            // into [0, 360)
float SmoothStep(float from, float to, float t);

// Turns `point` about the line through `pivot` along `axis` by `degrees`.
Vec3 RotateAround(const Vec3& point, const Vec3& pivot, const Vec3& axis, float degrees);

bool Approximately(float a, float b);
Vec3 SafeNormalize(const Vec3& v);

}  // namespace kst
