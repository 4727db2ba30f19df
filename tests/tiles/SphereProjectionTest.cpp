// The projection of tile meshes onto the globe's sphere: known points of known tiles, and every
// vertex of tile grids against the sphere geometry (distance from the origin and direction for
// the vertex's latitude and longitude), worked out here in double precision.
#include "tiles/SphereProjection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "support/CaseName.h"

namespace kst::test {
namespace {

constexpr double kDegree = std::numbers::pi / 180;

// The node rotation (−90, 0, 0) that carries projected meshes onto the globe's frame.
Vec3 Turned(const Vec3& projected) {
  return EulerToQuat(SphereProjection::kNodePitch, 0, 0) * projected;
}

// Where the globe has latitude B, longitude L (east positive) at height Y tile units: distance
// 40 + Y × factor / 7.5, direction (cos B cos(L − 1°), sin B, cos B sin(L − 1°)).
struct Expected {
  double x, y, z;
};
Expected OnGlobe(double latitude, double longitude, double height, double factor) {
  const double r = 40 + height * factor / 7.5;
  const double b = latitude * kDegree, phi = (longitude - 1) * kDegree;
  return {r * std::cos(b) * std::cos(phi), r * std::sin(b), r * std::cos(b) * std::sin(phi)};
}

TEST(SphereProjection, CosineOfARightAngleIsTheSinglePrecisionOne) {
  EXPECT_EQ(SphereProjection::kCos90, std::cos(std::numbers::pi_v<float> / 2));
  EXPECT_NE(SphereProjection::kCos90, 0.0f);
}

struct KnownPoint {
  const char* name;
  Vec3 vertex;     // in the tile's frame
  float lat, lon;  // the tile's south-west corner
  float factor;
  double latitude, longitude, height;  // what the vertex stands for
};

constexpr KnownPoint kKnownPoints[] = {
    {"south-west corner of N37E014", {5, 0, 5}, 37, 14, 1, 37, 14, 0},
    {"north-east corner of N37E014", {-5, 0, -5}, 37, 14, 1, 38, 15, 0},
    {"middle of N37E014 at 3 units", {0, 3, 0}, 37, 14, 1, 37.5, 14.5, 3},
    {"15 units high at factor 10 lies 60 out", {0, 15, 0}, 0, 0, 10, 0.5, 0.5, 15},
    {"south-western tile S13W074", {2.5, 0.4, -2.5}, -13, -74, 2, -12.25, -73.75, 0.4},
    {"tile across the date line", {-5, 0, 5}, 51, -180, 1, 51, -179, 0},
    {"near the north pole", {5, 0.1f, -5}, 89, 20, 50, 90, 20, 0.1},
    {"below sea level", {-1, -0.5f, 1}, 27, 33, 4, 27.4, 33.6, -0.5},
};

class SphereProjectionPoint : public ::testing::TestWithParam<KnownPoint> {};

TEST_P(SphereProjectionPoint, LiesWhereTheGlobeHasItsLatitudeLongitudeAndHeight) {
  const KnownPoint& p = GetParam();
  const Vec3 projected = SphereProjection::ProjectOne(p.vertex, SphereProjection::kRadius, p.lat,
                                                      p.lon, 1, 1, p.factor);
  const Vec3 world = Turned(projected);
  const Expected e = OnGlobe(p.latitude, p.longitude, p.height, p.factor);
  EXPECT_NEAR(world.x, e.x, 2e-5);
  EXPECT_NEAR(world.y, e.y, 2e-5);
  EXPECT_NEAR(world.z, e.z, 2e-5);
  const Vec3 direct =
      SphereProjection::OnSphere(static_cast<float>(p.latitude), static_cast<float>(p.longitude),
                                 static_cast<float>(p.height), p.factor);
  EXPECT_NEAR(glm::distance(direct, world), 0, 2e-5);
}

INSTANTIATE_TEST_SUITE_P(Cases, SphereProjectionPoint, ::testing::ValuesIn(kKnownPoints),
                         CaseName());

TEST(SphereProjection, FifteenUnitsAtFactorTenIsSixtyFromTheOrigin) {
  const Vec3 v = SphereProjection::ProjectOne({1, 15, -2}, 40, 37, 14, 1, 1, 10);
  EXPECT_NEAR(glm::length(v), 60, 1e-5);
}

struct Grid {
  const char* name;
  float lat, lon;  // south-west corner
  float factor;
};

constexpr Grid kGrids[] = {
    {"Sicily N37E014", 37, 14, 1},
    {"Andes S13W074 at factor 10", -13, -74, 10},
    {"Greenwich N51W001 at factor 50", 51, -1, 50},
    {"Fiji S18E178 at factor 2", -18, 178, 2},
    {"Antarctica S80W060 at factor 4", -80, -60, 4},
};

class SphereProjectionGrid : public ::testing::TestWithParam<Grid> {};

// A tile's vertex grid as the region content lays it (31 × 31 points, x and z from +5 at the
// west and south edges to −5 at the east and north edges), with heights from −0.4 to 0.8 units.
TEST_P(SphereProjectionGrid, EveryVertexLiesOnTheSphereAtItsPlace) {
  const Grid& g = GetParam();
  constexpr int kN = 31;
  std::vector<Vec3> grid;
  std::vector<Expected> expected;
  for (int j = 0; j < kN; ++j)
    for (int i = 0; i < kN; ++i) {
      const double fx = static_cast<double>(i) / (kN - 1), fz = static_cast<double>(j) / (kN - 1);
      const float height = static_cast<float>(0.8 * std::sin(i * 0.7) * std::cos(j * 0.3) - 0.1);
      grid.push_back({static_cast<float>(5 - 10 * fx), height, static_cast<float>(5 - 10 * fz)});
      expected.push_back(OnGlobe(g.lat + fz, g.lon + fx, height, g.factor));
    }
  const std::vector<Vec3> out =
      SphereProjection::Project(grid, SphereProjection::kRadius, g.lat, g.lon, 1, 1, g.factor);
  ASSERT_EQ(out.size(), grid.size());
  for (size_t k = 0; k < out.size(); ++k) {
    const Vec3 world = Turned(out[k]);
    const double r = std::sqrt(expected[k].x * expected[k].x + expected[k].y * expected[k].y +
                               expected[k].z * expected[k].z);
    // Distance from the origin, and direction (as an angle) within single precision.
    EXPECT_NEAR(glm::length(world), r, r * 4e-7) << "vertex " << k;
    const double len = glm::length(world);
    const double chord =
        std::hypot(world.x / len - expected[k].x / r, world.y / len - expected[k].y / r,
                   world.z / len - expected[k].z / r);
    EXPECT_LT(chord, 1e-6) << "vertex " << k;
  }
}

// A smooth surface over the same tiles with its flat normals: each projected normal stands
// square to the bent surface, as its tangents (worked out here by small steps of the projection
// itself) show, and points away from the globe (at factor 50 the slopes are steep: only just).
TEST_P(SphereProjectionGrid, EveryNormalStandsSquareToTheBentSurface) {
  const Grid& g = GetParam();
  auto height = [](float x, float z) {
    return 0.3f * std::sin(0.6f * (5 - x)) + 0.2f * std::cos(0.45f * (5 - z)) - 0.1f;
  };
  auto flatNormal = [](float x, float z) {
    const float dx = -0.3f * 0.6f * std::cos(0.6f * (5 - x));
    const float dz = 0.2f * 0.45f * std::sin(0.45f * (5 - z));
    return glm::normalize(Vec3(-dx, 1, -dz));
  };
  auto project = [&](float x, float z) {
    return SphereProjection::ProjectOne({x, height(x, z), z}, SphereProjection::kRadius, g.lat,
                                        g.lon, 1, 1, g.factor);
  };
  std::vector<Vec3> vertices, normals;
  for (int j = 0; j <= 10; ++j)
    for (int i = 0; i <= 10; ++i) {
      const float x = 5.0f - i, z = 5.0f - j;
      vertices.push_back({x, height(x, z), z});
      normals.push_back(flatNormal(x, z));
    }
  const std::vector<Vec3> out = SphereProjection::ProjectNormals(
      vertices, normals, SphereProjection::kRadius, g.lat, g.lon, 1, 1, g.factor);
  ASSERT_EQ(out.size(), vertices.size());
  constexpr float kStep = 0.05f;
  for (size_t k = 0; k < out.size(); ++k) {
    const float x = vertices[k].x, z = vertices[k].z;
    const Vec3 alongX = glm::normalize(project(x + kStep, z) - project(x - kStep, z));
    const Vec3 alongZ = glm::normalize(project(x, z + kStep) - project(x, z - kStep));
    EXPECT_NEAR(glm::length(out[k]), 1, 1e-5f) << "vertex " << k;
    // Square to both tangents within about a quarter of a degree.
    EXPECT_LT(std::fabs(glm::dot(out[k], alongX)), 5e-3f) << "vertex " << k;
    EXPECT_LT(std::fabs(glm::dot(out[k], alongZ)), 5e-3f) << "vertex " << k;
    EXPECT_GT(glm::dot(out[k], glm::normalize(project(x, z))), 0) << "vertex " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SphereProjectionGrid, ::testing::ValuesIn(kGrids), CaseName());

}  // namespace
}  // namespace kst::test
