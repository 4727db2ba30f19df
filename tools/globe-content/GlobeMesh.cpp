/*
 * Builds one hemisphere as a grid of (segments + 1) × (segments + 1) vertices and two triangles
 * per grid cell. A first pass fills the parallel vertex, normal, uv and tangent arrays row by row
 * from the south pole. A second pass reads the finished positions back to orient each triangle, so
 * it must come after the first.
 */
#include "GlobeMesh.h"

#include <cmath>
#include <numbers>

namespace kst {
namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

}  // namespace

glm::vec3 GlobeMesh::Direction(double latDeg, double lonDeg) {
  double b = latDeg * kDeg, l = (lonDeg - kLongitudeOffsetDeg) * kDeg;
  return {static_cast<float>(std::cos(b) * std::cos(l)), static_cast<float>(std::sin(b)),
          static_cast<float>(std::cos(b) * std::sin(l))};
}

// segments must be at least 1, because every grid step divides by it.
MeshData GlobeMesh::Make(Hemisphere hemisphere, float radius, int segments) {
  MeshData mesh;
  double lon0 = hemisphere == Hemisphere::West ? -180.0 : 0.0;
  int n = segments;
  for (int j = 0; j <= n; ++j) {
    double lat = -90.0 + 180.0 * j / n;
    for (int i = 0; i <= n; ++i) {
      double lon = lon0 + 180.0 * i / n;
      glm::vec3 d = Direction(lat, lon);
      mesh.vertices.push_back(d * radius);
      mesh.normals.push_back(d);
      mesh.uv.push_back({static_cast<float>(i) / n, static_cast<float>(j) / n});
      double l = (lon - kLongitudeOffsetDeg) * kDeg;
      glm::vec3 east(static_cast<float>(-std::sin(l)), 0.0f, static_cast<float>(std::cos(l)));
      glm::vec3 north(static_cast<float>(-std::sin(lat * kDeg) * std::cos(l)),
                      static_cast<float>(std::cos(lat * kDeg)),
                      static_cast<float>(-std::sin(lat * kDeg) * std::sin(l)));
      // The sign is computed rather than fixed, so it follows the axis convention. At b = 0, l =
      // 0: d = (1, 0, 0), east = (0, 0, 1), their cross product is (0, −1, 0) against north (0, 1,
      // 0), giving w = −1.
      float w = glm::dot(glm::cross(d, east), north) >= 0 ? 1.0f : -1.0f;
      mesh.tangents.push_back({east, w});
    }
  }
  // Must match the push order above: with n = 2, index(1, 2) = 2 · 3 + 1 = 7.
  auto index = [n](int i, int j) { return static_cast<std::uint32_t>(j * (n + 1) + i); };
  auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Front faces are clockwise seen from outside: cross(b − a, c − a) points outward.
    glm::vec3 pa = mesh.vertices[a], pb = mesh.vertices[b], pc = mesh.vertices[c];
    glm::vec3 normal = glm::cross(pb - pa, pc - pa);
    if (glm::dot(normal, normal) < 1e-12f) return;  // the pole rows' collapsed corners
    if (glm::dot(normal, pa + pb + pc) < 0) std::swap(b, c);
    mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
  };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      add(index(i, j), index(i + 1, j), index(i + 1, j + 1));
      add(index(i, j), index(i + 1, j + 1), index(i, j + 1));
    }
  return mesh;
}

}  // namespace kst
