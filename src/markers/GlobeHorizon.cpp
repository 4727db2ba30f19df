#include "markers/GlobeHorizon.h"

#include <cmath>

namespace kst {

// The surface point P = centre + radius·n faces the eye when the eye is above P's tangent plane:
// dot(n, eye − P) > 0, that is dot(n, eye − centre) > radius.
bool BehindGlobeHorizon(const Vec3& centre, const Vec3& up, const Vec3& eye, float radius) {
  const float length = glm::length(up);
  if (length == 0) return false;
  return glm::dot(up / length, eye - centre) <= radius;
}

// The ray from the eye through the point enters the sphere at distance t = a − √(r² − q²), where
// a is how far along the ray the centre lies and q how far the centre is from the ray. The globe
// is behind the point when the ray meets it, and meets it only after the point.
bool SeenAgainstGlobe(const Vec3& centre, const Vec3& point, const Vec3& eye, float radius) {
  const Vec3 toPoint = point - eye;
  const float distance = glm::length(toPoint);
  if (distance == 0) return false;
  const Vec3 direction = toPoint / distance;
  const Vec3 toCentre = centre - eye;
  const float along = glm::dot(toCentre, direction);
  const float apart2 = glm::dot(toCentre, toCentre) - along * along;
  if (along <= 0 || apart2 > radius * radius) return false;
  return along - std::sqrt(radius * radius - apart2) >= distance;
}

}  // namespace kst
