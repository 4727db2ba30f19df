#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"

namespace kst {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-5f) {
  EXPECT_NEAR(glm::length(a - b), 0, eps) << a.x << " " << a.y << " " << a.z;
}

// A unit quad in the x-y plane facing −z (toward a camera at z < 0 looking along +z):
// clockwise as seen from there. Texture u runs along `uDir` (+1 or −1 along x), v along +y.
std::shared_ptr<Mesh> Quad(float uDir = 1) {
  auto m = std::make_shared<Mesh>();
  m->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
  const float u0 = uDir > 0 ? 0.0f : 1.0f;
  m->SetUV({{u0, 0}, {u0, 1}, {1 - u0, 1}, {1 - u0, 0}});
  m->SetTriangles({0, 1, 2, 0, 2, 3});
  return m;
}

TEST(Mesh, NormalsFaceTheClockwiseSideAndWeighByArea) {
  auto quad = Quad();
  quad->RecalculateNormals();
  for (const Vec3& n : quad->normals()) ExpectNear(n, {0, 0, -1});

  // Two faces meeting at vertex 0: one in the x-z plane (normal +y, area 2), one in the y-z
  // plane (normal +x, area 0.5). The shared vertex leans toward the larger face.
  Mesh tent;
  tent.SetVertices({{0, 0, 0}, {0, 0, 2}, {2, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  tent.SetTriangles({0, 1, 2, 0, 3, 4});
  tent.RecalculateNormals();
  ExpectNear(tent.normals()[2], {0, 1, 0});
  ExpectNear(tent.normals()[3], {1, 0, 0});
  ExpectNear(tent.normals()[0], glm::normalize(Vec3(0.5f, 2, 0)));
}

TEST(Mesh, TangentsFollowTextureDirectionWithHandedness) {
  struct Case {
    float uDir;
    Vec3 tangent;
    float w;
  };
  // Bitangent = cross(normal, tangent) × w must point along growing v (+y).
  for (const Case& c : {Case{1, {1, 0, 0}, -1}, Case{-1, {-1, 0, 0}, 1}}) {
    auto quad = Quad(c.uDir);
    quad->RecalculateTangents();  // computes the missing normals first
    ASSERT_EQ(quad->normals().size(), 4u);
    for (const Vec4& t : quad->tangents()) {
      ExpectNear(Vec3(t), c.tangent);
      EXPECT_EQ(t.w, c.w);
      ExpectNear(glm::cross(quad->normals()[0], Vec3(t)) * t.w, {0, 1, 0});
    }
  }
  // Without texture coordinates the tangent still lies in the surface.
  Mesh bare;
  bare.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  bare.SetTriangles({0, 1, 2});
  bare.RecalculateTangents();
  EXPECT_NEAR(glm::dot(Vec3(bare.tangents()[0]), bare.normals()[0]), 0, 1e-6f);
  EXPECT_NEAR(glm::length(Vec3(bare.tangents()[0])), 1, 1e-6f);
}

TEST(Mesh, BoundsFollowVertices) {
  Mesh m;
  EXPECT_EQ(m.bounds().extents, Vec3(0));
  m.SetVertices({{-1, 2, 3}, {5, -2, 4}});
  EXPECT_EQ(m.bounds().min(), Vec3(-1, -2, 3));
  EXPECT_EQ(m.bounds().max(), Vec3(5, 2, 4));
}

TEST(Mesh, CombineCarriesPiecesThroughTheirTransforms) {
  Log::SetEcho(false);
  Log::Clear();
  auto a = Quad();
  a->RecalculateNormals();
  a->SetColors(std::vector<Vec4>(4, Vec4(1, 0, 0, 1)));
  auto b = Quad();  // no normals, no colours
  b->SetSubMeshCount(2);
  b->SetTriangles({0, 2, 3}, 1);

  const Mat4 moveA = glm::translate(Mat4(1), Vec3(10, 0, 0));
  const Mat4 turnB = glm::translate(Mat4(1), Vec3(0, 5, 0)) * glm::mat4_cast(EulerToQuat(0, 90, 0));
  Mesh merged;
  merged.CombineMeshes({{a, 0, moveA}, {b, 1, turnB}, {nullptr, 0, Mat4(1)}, {a, 3, Mat4(1)}});
  EXPECT_EQ(Log::ErrorLines().size(), 2u);  // the piece without a mesh and the missing sub-mesh
  ASSERT_EQ(merged.vertexCount(), 8u);
  EXPECT_EQ(merged.subMeshCount(), 1);
  EXPECT_EQ(merged.GetTriangles(0), (std::vector<int>{0, 1, 2, 0, 2, 3, 4, 6, 7}));
  ExpectNear(merged.vertices()[2], {11, 1, 0});
  ExpectNear(merged.vertices()[7], {0, 5, -1});  // (1, 0, 0) turned 90° about y
  ExpectNear(merged.normals()[0], {0, 0, -1});
  ExpectNear(merged.normals()[4], {0, 0, 0});  // filled for the piece without normals
  EXPECT_EQ(merged.colors()[5], Vec4(1));      // colours are filled with white
  EXPECT_EQ(merged.uv()[6], Vec2(1, 1));
  ExpectNear(merged.bounds().min(), {0, 0, -1});
  ExpectNear(merged.bounds().max(), {11, 6, 0});

  Mesh separate;
  separate.CombineMeshes({{a, 0, Mat4(1)}, {a, 0, moveA}}, false);
  EXPECT_EQ(separate.subMeshCount(), 2);
  EXPECT_EQ(separate.GetTriangles(1), (std::vector<int>{4, 5, 6, 4, 6, 7}));
  Mesh untransformed;
  untransformed.CombineMeshes({{a, 0, moveA}}, true, false);
  ExpectNear(untransformed.vertices()[2], {1, 1, 0});
}

TEST(Mesh, MirroringCombineKeepsTheFrontSide) {
  auto quad = Quad();
  quad->RecalculateNormals();
  const Mat4 mirror = glm::scale(Mat4(1), Vec3(-1, 1, 1));
  Mesh m;
  m.CombineMeshes({{quad, 0, mirror}});
  ExpectNear(m.normals()[0], {0, 0, -1});  // a mirror in x leaves a −z normal as it is
  Mesh recomputed(m);
  recomputed.RecalculateNormals();  // and the reversed winding agrees with it
  ExpectNear(recomputed.normals()[1], {0, 0, -1});
}

TEST(Mesh, IndexOutsideTheVerticesIsACallersBug) {
  Mesh m;
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  EXPECT_DEATH(m.SetTriangles({0, 1, 3}), "Mesh::SetTriangles: an index lies outside");
  EXPECT_DEATH(m.SetNormals({{0, 0, 1}}), "Mesh::SetNormals");
}

}  // namespace
}  // namespace kst
