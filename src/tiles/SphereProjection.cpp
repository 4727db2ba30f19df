/*
 * Bends flat tile meshes onto a sphere whose polar axis is z. Project sends each vertex through
 * ProjectOne, which turns x and z into angles around the tile's middle and y into a change of
 * radius. ProjectNormals repeats those formulas to take their derivatives, so the two must change
 * together. SinkUnderwater then adjusts Project's result, matched by index with the flat vertices.
 */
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
  // A vertex at x = z = 0 of a one-degree tile at lat 37, lon 14 gets theta 52.5° and phi 13.5°,
  // one degree less than the middle's true 14.5°.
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

std::vector<Vec3> SphereProjection::ProjectNormals(std::span<const Vec3> vertices,
                                                   std::span<const Vec3> normals, float r,
                                                   float lat, float lon, float sizeLat,
                                                   float sizeLon, float heightScale) {
  // The change of colatitude and longitude per tile unit of x and z, and of the radius per unit
  // of height, as ProjectOne has them.
  constexpr float kAngle = 0.5f / kTileHalfWidth * kDegreesToRadians;
  // At height scale 1 one unit of y adds 1 / 7.5 to the radius, about 0.133.
  const float rise = heightScale / (kTileHalfWidth * kHeightPerRadius);
  std::vector<Vec3> out;
  out.reserve(vertices.size());
  for (size_t k = 0; k < vertices.size() && k < normals.size(); ++k) {
    const Vec3& v = vertices[k];
    const float x = v.x / kTileHalfWidth, z = v.z / kTileHalfWidth;
    const float theta = (90 - lat - (kCos90 * x - z) * 0.5f - sizeLat * 0.5f) * kDegreesToRadians;
    const float phi = (lon - (x + kCos90 * z) * 0.5f - sizeLon * 0.5f) * kDegreesToRadians;
    const float rho = v.y / kTileHalfWidth * heightScale / kHeightPerRadius + r;
    const float st = std::sin(theta), ct = std::cos(theta), sp = std::sin(phi), cp = std::cos(phi);
    const Vec3 up(st * cp, -st * sp, ct);
    const Vec3 dTheta = rho * Vec3(ct * cp, -ct * sp, -st);  // per radian of colatitude
    const Vec3 dPhi = rho * st * Vec3(-sp, -cp, 0);          // per radian of longitude
    // The projection's derivatives by x, y and z of the tile's frame.
    const glm::mat3 jacobian(-kAngle * (kCos90 * dTheta + dPhi), rise * up,
                             kAngle * (dTheta - kCos90 * dPhi));
    // The matrix has no usable inverse where its columns collapse, as at a pole (st is 0) or with
    // a height scale of 0; the outward direction serves as the normal there.
    if (std::fabs(glm::determinant(jacobian)) < 1e-12f) {
      out.push_back(up);
      continue;
    }
    // Normals need the inverse transpose: the matrix itself would tilt them off the surface,
    // because height and ground distances are scaled differently.
    const Vec3 n = glm::transpose(glm::inverse(jacobian)) * normals[k];
    const float length = glm::length(n);
    out.push_back(length > 0 ? n / length : up);
  }
  return out;
}

// Pulls vertices below flat height 0 toward the centre, to radius r - kBelowGlobe at most, keeping
// their direction; deeper ones stay put. The test needs the flat heights, so both spans must share
// one vertex order.
void SphereProjection::SinkUnderwater(std::span<const Vec3> flat, std::span<Vec3> projected,
                                      float r) {
  const float floor = r - kBelowGlobe;
  for (size_t k = 0; k < flat.size() && k < projected.size(); ++k) {
    if (flat[k].y >= 0) continue;
    const float length = glm::length(projected[k]);
    if (length > floor) projected[k] *= floor / length;
  }
}

// Here the radius is fixed at kRadius and the height has its own divisor, unlike ProjectOne.
Vec3 SphereProjection::OnSphere(float latitude, float longitude, float height, float heightScale) {
  return GlobeGeometry::Direction(latitude, longitude) *
         (kRadius + height * heightScale / kHeightDivisor);
}

}  // namespace kst
