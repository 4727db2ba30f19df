#include "tiles/SphereProjection.h"

#include <cmath>
#include <numbers>

#include "globe/GlobeGeometry.h"

namespace kst {
namespace {

constexpr float kDegreesToRadians = 2 * std::numbers::pi_v<float> / 360;
constexpr float kTileHalfWidth = 5;  // tile units from a tile's middle to its edge
constexpr float kHeightPerRadius = 1.5f;

}  // namespace

Vec3 SphereProjection::ProjectOne(const Vec3& vertex, float r, float lat, float lon, float sizeLat,
                                  float sizeLon, float heightScale) {
  const float x = vertex.x / kTileHalfWidth;
  const float y = vertex.y / kTileHalfWidth;
  const float z = vertex.z / kTileHalfWidth;
  // Colatitude and longitude − 1°, both in radians.
  const float theta = (90 - lat - (kCos90 * x - z) * 0.5f - sizeLat * 0.5f) * kDegreesToRadians;
  const float phi = (lon - (x + kCos90 * z) * 0.5f - sizeLon * 0.5f) * kDegreesToRadians;
  const float rho = y * heightScale / kHeightPerRadius + r;
  const float sinTheta = std::sin(theta);
  return {rho * sinTheta * std::cos(phi), -rho * sinTheta * std::sin(phi), rho * std::cos(theta)};
}

std::vector<Vec3> SphereProjection::Project(std::span<const Vec3> vertices, float r, float lat,
                                            float lon, float sizeLat, float sizeLon,
                                            float heightScale) {
  std::vector<Vec3> out;
  out.reserve(vertices.size());
  for (const Vec3& v : vertices)
    out.push_back(ProjectOne(v, r, lat, lon, sizeLat, sizeLon, heightScale));
  return out;
}

Vec3 SphereProjection::OnSphere(float latitude, float longitude, float height, float heightScale) {
  return GlobeGeometry::Direction(latitude, longitude) *
         (kRadius + height * heightScale / kHeightDivisor);
}

}  // namespace kst
