#include "markers/GlobeHorizon.h"

namespace kst {

// The surface point P = centre + radius·n faces the eye when the eye is above P's tangent plane:
// dot(n, eye − P) > 0, that is dot(n, eye − centre) > radius.
bool BehindGlobeHorizon(const Vec3& centre, const Vec3& up, const Vec3& eye, float radius) {
  const float length = glm::length(up);
  if (length == 0) return false;
  return glm::dot(up / length, eye - centre) <= radius;
}

}  // namespace kst
