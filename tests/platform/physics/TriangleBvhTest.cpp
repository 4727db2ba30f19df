/*
 * Checks a triangle tree's ray queries against answers obtained another way. A jumble of random
 * triangles is queried with many rays, and the tree must agree with a plain loop over the whole
 * triangle list on hit or miss, index and distance. The other tests use shapes whose distances
 * follow from the geometry: a sphere seen from around its equator, a stack of identical triangles
 * and a mesh with none.
 */
#include "platform/physics/TriangleBvh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/render/MeshPrimitives.h"

namespace kst {
namespace {

// Every triangle tested; of equal distances the lowest index, like the tree promises.
bool Reference(const Mesh& m, const Vec3& o, const Vec3& d, float maxDistance, bool backfaces,
               float& best, int& bestIndex) {
  const auto& v = m.vertices();
  const auto tris = m.triangles();
  best = maxDistance;
  bestIndex = -1;
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    const Vec3 a = v[tris[i]], b = v[tris[i + 1]], c = v[tris[i + 2]];
    const Vec3 e1 = b - a, e2 = c - a, p = glm::cross(d, e2);
    // The sign of det tells the facing: for the triangle (0, 0, 0), (0, 0, 1), (1, 0, 0) a ray
    // straight down gives 1, a front face, and one straight up gives −1. Zero means the ray runs
    // parallel to the plane, and skipping it also keeps the divisions below defined.
    const float det = glm::dot(e1, p);
    if (det == 0 || (!backfaces && det < 0)) continue;
    const Vec3 s = o - a;
    const float u = glm::dot(s, p) / det;
    const Vec3 q = glm::cross(s, e1);
    const float w = glm::dot(d, q) / det;
    const float t = glm::dot(e2, q) / det;
    if (u < 0 || u > 1 || w < 0 || u + w > 1 || t < 0 || t > best) continue;
    // An equal distance gets past the check above but replaces nothing here, so the lowest index
    // stays. The bestIndex test lets in a first hit at exactly maxDistance, where t < best is
    // false.
    if (t < best || bestIndex < 0) {
      best = t;
      bestIndex = static_cast<int>(i / 3);
    }
  }
  return bestIndex >= 0;
}

TEST(TriangleBvh, AgreesWithTestingEveryTriangle) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-10, 10);
  std::uniform_real_distribution<float> small(-1.5f, 1.5f);
  // A jumble of triangles in two sub-meshes.
  Mesh m;
  std::vector<Vec3> v;
  for (int i = 0; i < 600; ++i) {
    const Vec3 c(pos(rng), pos(rng), pos(rng));
    for (int k = 0; k < 3; ++k) v.push_back(c + Vec3(small(rng), small(rng), small(rng)));
  }
  m.SetVertices(v);
  m.SetSubMeshCount(2);
  std::vector<int> first, second;
  // Triangles 0 to 299 go to the first sub-mesh and 300 to 599 to the second, so the indices
  // compared below must run on across sub-meshes.
  for (int i = 0; i < 1800; ++i) (i < 900 ? first : second).push_back(i);
  m.SetTriangles(first, 0);
  m.SetTriangles(second, 1);
  TriangleBvh tree(m);
  EXPECT_EQ(tree.triangleCount(), 600u);

  int hits = 0;
  for (int r = 0; r < 2000; ++r) {
    const Vec3 o(pos(rng) * 2, pos(rng) * 2, pos(rng) * 2);
    const Vec3 d = glm::normalize(Vec3(pos(rng), pos(rng), pos(rng)) - o * 0.5f);
    // The remainders by 2 and 3 combine both facing modes with both ray lengths within six rays.
    const bool backfaces = r % 2 == 1;
    const float maxDistance = r % 3 == 0 ? 15.0f : 1000.0f;
    float expected = 0;
    int expectedIndex = -1;
    const bool want = Reference(m, o, d, maxDistance, backfaces, expected, expectedIndex);
    TriangleBvh::Hit hit;
    ASSERT_EQ(tree.Raycast(o, d, maxDistance, backfaces, hit), want) << r;
    if (!want) continue;
    ++hits;
    EXPECT_EQ(hit.triangleIndex, expectedIndex) << r;
    EXPECT_FLOAT_EQ(hit.distance, expected) << r;
    const auto tris = m.triangles();
    EXPECT_EQ(hit.corners[0], tris[3 * expectedIndex]);
    EXPECT_EQ(hit.corners[2], tris[3 * expectedIndex + 2]);
  }
  EXPECT_GT(hits, 200);  // the rays do meet triangles
}

// Rays in the equator's plane run along the faces of the boxes of the rows next to it (the
// direction's y is +0 or −0); each must still meet the sphere, from every side.
TEST(TriangleBvh, RaysAlongBoxFacesMeetTheTrianglesOnThem) {
  auto sphere = MeshPrimitives::Sphere(40, 128, 64, true);
  TriangleBvh tree(*sphere);
  for (float lon = -180; lon < 180; lon += 7.5f) {
    const Vec3 out(std::cos(lon * kDeg2Rad), 0, std::sin(lon * kDeg2Rad));
    for (const Vec3& direction : {-out, Vec3(-out.x, -0.0f, -out.z)}) {
      TriangleBvh::Hit hit;
      ASSERT_TRUE(tree.Raycast(out * 200.0f, direction, 400, false, hit)) << lon;
      // Flat facets lie slightly inside the true sphere, so the distance can be a little over 200
      // − 40 = 160.
      EXPECT_NEAR(hit.distance, 160, 0.05f) << lon;
    }
  }
}

TEST(TriangleBvh, CoincidentTrianglesAndEmptyMeshes) {
  // Forty copies of one triangle: every centroid is the same, the lowest index wins.
  Mesh m;
  std::vector<Vec3> v;
  std::vector<int> t;
  for (int i = 0; i < 40; ++i) {
    v.insert(v.end(), {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    t.insert(t.end(), {3 * i, 3 * i + 1, 3 * i + 2});
  }
  m.SetVertices(v);
  m.SetTriangles(t);
  TriangleBvh tree(m);
  TriangleBvh::Hit hit;
  ASSERT_TRUE(tree.Raycast({0.2f, 5, 0.2f}, {0, -1, 0}, 100, false, hit));
  EXPECT_EQ(hit.triangleIndex, 0);
  EXPECT_FLOAT_EQ(hit.distance, 5);
  EXPECT_FALSE(tree.Raycast({0.2f, 5, 0.2f}, {0, -1, 0}, 4.9f, false, hit));
  EXPECT_FALSE(tree.Raycast({0.2f, -5, 0.2f}, {0, 1, 0}, 100, false, hit));  // from below

  TriangleBvh empty{Mesh()};
  EXPECT_FALSE(empty.Raycast({0, 0, 0}, {0, 0, 1}, 100, true, hit));
}

}  // namespace
}  // namespace kst
