/*
 * Generates a sphere, a cylinder and a square as new meshes. Each shape first lays out positions,
 * normals and texture coordinates in parallel, then winds its triangles so that cross(b − a, c −
 * a) points to the visible side. The arrays go into the mesh vertices first, because the other
 * setters check against them, and tangents are derived last from the finished data.
 */
#include "platform/render/MeshPrimitives.h"

#include <array>
#include <cmath>
#include <span>

namespace kst {
namespace {

// A part of the sphere: the columns from longitude `west` eastward, with u across the part.
struct SpherePart {
  float west;  // degrees
  int columns;
};

}  // namespace

std::shared_ptr<Mesh> MeshPrimitives::Sphere(float radius, int segments, int rings,
                                             bool splitHemispheres) {
  // Small values are raised to 4 and odd ones rounded down, so 7 becomes 6 and each hemisphere
  // gets 3 columns.
  segments = std::max(segments, 4) & ~1;  // even, so the hemispheres split on a seam
  rings = std::max(rings, 2);
  const std::array<SpherePart, 2> hemispheres{
      {{0.0f, segments / 2}, {-180.0f, segments / 2}}};  // East first, as the slots are
  const std::array<SpherePart, 1> whole{{{-180.0f, segments}}};
  const std::span<const SpherePart> parts =
      splitHemispheres ? std::span<const SpherePart>(hemispheres) : whole;

  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uv;
  std::vector<std::vector<int>> subMeshes;
  const float degreesPerColumn = 360.0f / static_cast<float>(segments);
  for (const SpherePart& part : parts) {
    const int base = static_cast<int>(vertices.size());
    // Both loops include their end value. The last column repeats the first one's positions on a
    // whole sphere because u must be 1 there and 0 at the start. With 8 segments and 4 rings that
    // makes 5 rows of 9, or 45 vertices; split, it is two parts of 25.
    for (int r = 0; r <= rings; ++r) {
      const float v = static_cast<float>(r) / static_cast<float>(rings);
      // Maps v from 0 to 1 onto latitude −90° to 90°, with the equator at v = 0.5.
      const float lat = (v - 0.5f) * 180.0f * kDeg2Rad;
      for (int s = 0; s <= part.columns; ++s) {
        const float lon = (part.west + static_cast<float>(s) * degreesPerColumn) * kDeg2Rad;
        const Vec3 n(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
        vertices.push_back(n * radius);
        normals.push_back(n);
        uv.emplace_back(static_cast<float>(s) / static_cast<float>(part.columns), v);
      }
    }
    std::vector<int> triangles;
    const int stride = part.columns + 1;
    for (int r = 0; r < rings; ++r)
      for (int s = 0; s < part.columns; ++s) {
        // a is the cell's lower west corner and b the one above it. With 8 columns, row 1 and
        // column 2 at base 0 give a = 11 and b = 20, hence triangles (11, 20, 12) and (12, 20,
        // 21).
        const int a = base + r * stride + s;
        const int b = a + stride;
        // cross(b - a, (a + 1) - a) points outward: the engine's front side.
        triangles.insert(triangles.end(), {a, b, a + 1, a + 1, b, b + 1});
      }
    subMeshes.push_back(std::move(triangles));
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::move(normals));
  mesh->SetUV(std::move(uv));
  // The sub-meshes must exist before SetTriangles may address them.
  mesh->SetSubMeshCount(static_cast<int>(subMeshes.size()));
  for (size_t i = 0; i < subMeshes.size(); ++i)
    mesh->SetTriangles(std::move(subMeshes[i]), static_cast<int>(i));
  // Needs the positions, normals, texture coordinates and triangles set above.
  mesh->RecalculateTangents();
  mesh->RecalculateBounds();
  return mesh;
}

std::shared_ptr<Mesh> MeshPrimitives::Cylinder(int segments) {
  // Fewer than three columns would enclose no volume.
  segments = std::max(segments, 3);
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uv;
  std::vector<int> triangles;
  // The side: two rings of vertices with outward normals.
  for (int s = 0; s <= segments; ++s) {
    const float u = static_cast<float>(s) / static_cast<float>(segments);
    const float angle = u * 360.0f * kDeg2Rad;
    const Vec3 n(std::cos(angle), 0, std::sin(angle));
    for (float y : {-1.0f, 1.0f}) {
      vertices.push_back(n * 0.5f + Vec3(0, y, 0));
      normals.push_back(n);
      uv.emplace_back(u, (y + 1) / 2);
    }
  }
  for (int s = 0; s < segments; ++s) {
    const int a = 2 * s;  // bottom of column s; a + 1 its top
    // Column 2 has a = 4: corners 4 and 5 here, 6 and 7 in the next column, giving (4, 5, 6) and
    // (6, 5, 7). The extra column at the end keeps a + 3 in range and carries u = 1.
    triangles.insert(triangles.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
  }
  // The caps: a centre and a ring each, facing down and up.
  for (float y : {-1.0f, 1.0f}) {
    // The caps get their own vertices instead of sharing the side's, since their normals point
    // along y and the rim must stay sharp.
    const int centre = static_cast<int>(vertices.size());
    const Vec3 n(0, y, 0);
    vertices.emplace_back(0, y, 0);
    normals.push_back(n);
    uv.emplace_back(0.5f, 0.5f);
    for (int s = 0; s <= segments; ++s) {
      const float angle = static_cast<float>(s) / static_cast<float>(segments) * 360.0f * kDeg2Rad;
      vertices.emplace_back(0.5f * std::cos(angle), y, 0.5f * std::sin(angle));
      normals.push_back(n);
      uv.emplace_back(0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle));
    }
    for (int s = 0; s < segments; ++s) {
      const int a = centre + 1 + s;
      // Seen from outside, the angle runs the opposite way on the two caps, so the top needs the
      // reverse corner order to face up.
      if (y > 0)
        triangles.insert(triangles.end(), {centre, a + 1, a});
      else
        triangles.insert(triangles.end(), {centre, a, a + 1});
    }
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::move(normals));
  mesh->SetUV(std::move(uv));
  mesh->SetTriangles(std::move(triangles));
  mesh->RecalculateTangents();
  mesh->RecalculateBounds();
  return mesh;
}

std::shared_ptr<Mesh> MeshPrimitives::Quad() {
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
  mesh->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
  mesh->SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  // Both triangles share the diagonal from corner 0 to corner 2. For the first, cross((0, 1, 0),
  // (1, 1, 0)) is (0, 0, −1), which agrees with the normals.
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  mesh->RecalculateTangents();
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace kst
