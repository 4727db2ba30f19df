#include "platform/render/MeshPrimitives.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kst {
namespace {

// Longitude in degrees (east positive) of a point: 0 on +x, 90° E on +z.
float LongitudeOf(const Vec3& p) {
  return std::atan2(p.z, p.x) * kRad2Deg;
}

struct SphereCase {
  bool split;
  // Per sub-mesh: the longitude at u = 0 and the span of u = 1, in degrees.
  std::vector<std::pair<float, float>> parts;
};

TEST(MeshPrimitives, SphereFacesOutwardAndMapsLongitudeEastward) {
  const SphereCase cases[] = {
      {false, {{-180, 360}}},
      // East first: slot 0 of a globe renderer holds the eastern hemisphere's material.
      {true, {{0, 180}, {-180, 180}}},
  };
  for (const SphereCase& c : cases) {
    auto mesh = MeshPrimitives::Sphere(40, 32, 16, c.split);
    ASSERT_EQ(mesh->subMeshCount(), static_cast<int>(c.parts.size()));
    for (int sub = 0; sub < mesh->subMeshCount(); ++sub) {
      const auto& tris = mesh->GetTriangles(sub);
      ASSERT_FALSE(tris.empty());
      for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vec3 a = mesh->vertices()[tris[i]];
        const Vec3 b = mesh->vertices()[tris[i + 1]];
        const Vec3 cc = mesh->vertices()[tris[i + 2]];
        const Vec3 n = glm::cross(b - a, cc - a);
        if (glm::length(n) < 1e-3f * glm::dot(b - a, b - a)) continue;  // degenerate at the poles
        EXPECT_GT(glm::dot(n, (a + b + cc) / 3.0f), 0) << "triangle " << i / 3 << " of " << sub;
      }
      // Every vertex lies at the longitude and latitude its texture coordinates name.
      const auto [west, span] = c.parts[static_cast<size_t>(sub)];
      for (int idx : tris) {
        const Vec2 uv = mesh->uv()[idx];
        const Vec3 p = mesh->vertices()[idx];
        ASSERT_NEAR(glm::length(p), 40, 1e-3f);
        EXPECT_NEAR(std::asin(p.y / 40) * kRad2Deg, uv.y * 180 - 90, 1e-2f);
        if (std::abs(uv.y - 0.5f) > 0.49f) continue;  // the poles have every longitude
        const float d = std::remainder(LongitudeOf(p) - (west + span * uv.x), 360.0f);
        EXPECT_NEAR(d, 0, 1e-2f) << "split " << c.split << ", sub-mesh " << sub << ", u " << uv.x;
      }
    }
  }
}

}  // namespace
}  // namespace kst
