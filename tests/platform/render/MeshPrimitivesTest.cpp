#include "platform/render/MeshPrimitives.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kst {
namespace {

TEST(MeshPrimitives, SphereFacesOutwardAndMapsLongitudeEastward) {
  auto mesh = MeshPrimitives::Sphere(40, 32, 16, true);
  ASSERT_EQ(mesh->subMeshCount(), 2);
  for (int sub = 0; sub < 2; ++sub) {
    const auto& tris = mesh->GetTriangles(sub);
    ASSERT_FALSE(tris.empty());
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      const Vec3 a = mesh->vertices()[tris[i]];
      const Vec3 b = mesh->vertices()[tris[i + 1]];
      const Vec3 c = mesh->vertices()[tris[i + 2]];
      const Vec3 n = glm::cross(b - a, c - a);
      if (glm::length(n) < 1e-3f * glm::dot(b - a, b - a)) continue;  // degenerate at the poles
      EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f), 0) << "triangle " << i / 3 << " of " << sub;
    }
  }
  // u = 0.5 is longitude 0 on +x; u = 0.75 is 90° E on +z; radius 40.
  for (size_t i = 0; i < mesh->vertexCount(); ++i) {
    const Vec2 uv = mesh->uv()[i];
    const Vec3 p = mesh->vertices()[i];
    EXPECT_NEAR(glm::length(p), 40, 1e-3f);
    const bool equator = std::abs(uv.y - 0.5f) < 1e-6f;
    if (equator && std::abs(uv.x - 0.5f) < 1e-6f) {
      EXPECT_NEAR(p.x, 40, 1e-3f);
    }
    if (equator && std::abs(uv.x - 0.75f) < 1e-6f) {
      EXPECT_NEAR(p.z, 40, 1e-3f);
    }
  }
  // The western half holds the triangles with u below 0.5.
  for (int idx : mesh->GetTriangles(0)) EXPECT_LE(mesh->uv()[idx].x, 0.5f + 1e-6f);
}

}  // namespace
}  // namespace kst
