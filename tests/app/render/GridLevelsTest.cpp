// Coarser levels of regular grid meshes: which meshes get them, and what the levels hold.
#include "app/render/GridLevels.h"

#include <cmath>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "platform/render/Mesh.h"
#include "platform/render/MeshPrimitives.h"
#include "support/CaseName.h"

namespace kst {
namespace {

// A flat grid in the x–z plane facing +y, one unit a cell, `lift` raising vertex (i, j).
std::shared_ptr<Mesh> Plane(int columns, int rows,
                            const std::function<float(int, int)>& lift = nullptr) {
  std::vector<Vec3> vertices, normals;
  std::vector<Vec2> uv;
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= columns; ++i) {
      vertices.emplace_back(i, lift ? lift(i, j) : 0.0f, j);
      normals.emplace_back(0, 1, 0);
      uv.emplace_back(static_cast<float>(i) / columns, static_cast<float>(j) / rows);
    }
  std::vector<int> triangles;
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i) {
      const int a = j * (columns + 1) + i, b = a + 1, c = a + columns + 2, d = a + columns + 1;
      triangles.insert(triangles.end(), {a, c, b, a, d, c});
    }
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::move(normals));
  mesh->SetUV(std::move(uv));
  mesh->SetTriangles(std::move(triangles));
  return mesh;
}

// A plane of 32 × 32 cells whose triangle list `change` alters.
std::shared_ptr<Mesh> PlaneWithTriangles(const std::function<void(std::vector<int>&)>& change) {
  auto mesh = Plane(32, 32);
  auto triangles = mesh->GetTriangles(0);
  change(triangles);
  mesh->SetTriangles(std::move(triangles));
  return mesh;
}

std::shared_ptr<Mesh> Halves(int segments, int rings) {
  return MeshPrimitives::Sphere(2, segments, rings, true);
}

struct GridCase {
  const char* name;
  std::function<std::shared_ptr<Mesh>()> make;
  size_t levels;
};

const GridCase kGridCases[] = {
    {"globe halves of 32 x 32 cells", [] { return Halves(64, 32); }, 2},
    {"whole sphere of 48 x 24 cells", [] { return MeshPrimitives::Sphere(2, 48, 24, false); }, 1},
    {"plane of 64 x 16 cells", [] { return Plane(64, 16); }, 1},
    {"too few cells to coarsen", [] { return Plane(16, 12); }, 0},
    {"an odd count of rows", [] { return Plane(32, 33); }, 0},
    {"texture coordinates off the grid",
     [] {
       auto mesh = Plane(32, 32);
       auto uv = mesh->uv();
       std::swap(uv[40], uv[41]);
       mesh->SetUV(std::move(uv));
       return mesh;
     },
     0},
    {"a triangle across cells", [] { return PlaneWithTriangles([](auto& t) { t[2] = 70; }); }, 0},
    {"a triangle turned round",
     [] { return PlaneWithTriangles([](auto& t) { std::swap(t[1], t[2]); }); }, 0},
    {"no normals",
     [] {
       auto mesh = Plane(32, 32);
       mesh->SetNormals({});
       return mesh;
     },
     0},
};

class GridLevelsCases : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridLevelsCases, OnlyRegularGridsCoarsen) {
  const auto mesh = GetParam().make();
  for (int s = 0; s < mesh->subMeshCount(); ++s)
    EXPECT_EQ(GridLevels::Make(*mesh, s).size(), GetParam().levels) << "sub-mesh " << s;
}

INSTANTIATE_TEST_SUITE_P(Meshes, GridLevelsCases, ::testing::ValuesIn(kGridCases),
                         test::CaseName());

// Each level of a sphere's half: the fine grid's own vertices every `step` rows and columns,
// triangles facing out, none collapsed, and an error between the sphere's sag over a fine cell
// and over a coarse cell's diagonal.
TEST(GridLevels, ASphereCoarsensOnItsOwnVerticesFacingOut) {
  constexpr int kColumns = 32, kRings = 32;
  constexpr float kRadius = 2;
  const auto mesh = Halves(2 * kColumns, kRings);
  const auto levels = GridLevels::Make(*mesh, 1);
  ASSERT_EQ(levels.size(), 2u);
  const int base = mesh->GetTriangles(1).front() / ((kColumns + 1) * (kRings + 1)) *
                   ((kColumns + 1) * (kRings + 1));
  const float cell = 3.14159265f / kRings;  // the fine grid's angle a row
  float previous = 0;
  for (size_t k = 0; k < levels.size(); ++k) {
    const int step = 2 << k;
    const auto& indices = levels[k].indices;
    const int cells = (kColumns / step) * (kRings / step);
    // The rows at the poles lose the triangle that collapses there.
    EXPECT_EQ(indices.size(), static_cast<size_t>(3 * (2 * cells - 2 * (kColumns / step))));
    for (size_t t = 0; t < indices.size(); t += 3) {
      for (size_t c = 0; c < 3; ++c) {
        const int local = static_cast<int>(indices[t + c]) - base;
        ASSERT_GE(local, 0);
        EXPECT_EQ(local % (kColumns + 1) % step, 0);
        EXPECT_EQ(local / (kColumns + 1) % step, 0);
      }
      const Vec3 a = mesh->vertices()[indices[t]], b = mesh->vertices()[indices[t + 1]],
                 c = mesh->vertices()[indices[t + 2]];
      const Vec3 cross = glm::cross(b - a, c - a);
      EXPECT_GT(glm::dot(cross, a + b + c), 0) << "triangle " << t / 3;
    }
    EXPECT_GT(levels[k].error, previous);
    EXPECT_GT(levels[k].error, kRadius * (1 - std::cos(cell / 2)));
    EXPECT_LT(levels[k].error, kRadius * (1 - std::cos(step * cell)));
    previous = levels[k].error;
  }
}

TEST(GridLevels, TheErrorIsTheFurthestAFineVertexLiesFromTheCoarseSurface) {
  // Flat but for one vertex that only the finest grid has (odd row and column).
  const auto mesh = Plane(32, 32, [](int i, int j) { return i == 5 && j == 7 ? 0.25f : 0.0f; });
  const auto levels = GridLevels::Make(*mesh, 0);
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_FLOAT_EQ(levels[0].error, 0.25f);
  EXPECT_FLOAT_EQ(levels[1].error, 0.25f);
  EXPECT_EQ(GridLevels::Make(*Plane(32, 32), 0).front().error, 0);
}

}  // namespace
}  // namespace kst
