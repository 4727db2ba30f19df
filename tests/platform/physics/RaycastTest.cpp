#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/scene/Engine.h"

namespace kst {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(glm::length(a - b), 0, eps) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                          << b.x << ", " << b.y << ", " << b.z << ")";
}

// A flat square from (0, 0) to (size, size) in x and z at height y, facing up, with texture
// coordinates x / size, z / size. Triangles (a, b, c) run x0z0, x0z1, x1z0: clockwise from above.
std::shared_ptr<Mesh> Floor(float size, float y = 0) {
  auto m = std::make_shared<Mesh>();
  m->SetVertices({{0, y, 0}, {0, y, size}, {size, y, size}, {size, y, 0}});
  m->SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  m->SetTriangles({0, 1, 3, 1, 2, 3});
  return m;
}

class RaycastTest : public ::testing::Test {
 protected:
  ~RaycastTest() override { Physics::SetQueriesHitBackfaces(false); }

  MeshCollider* AddFloor(const char* name, float size, float y, int layer = 0) {
    Node* n = Node::Create(name);
    n->SetLayer(layer);
    n->AddComponent<MeshFilter>()->mesh = Floor(size, y);
    return n->AddComponent<MeshCollider>();
  }
  static Ray Down(float x, float z, float from = 10) { return Ray({x, from, z}, {0, -1, 0}); }

  Engine engine;
};

TEST_F(RaycastTest, HitDescribesTheNearestTriangle) {
  MeshCollider* ground = AddFloor("N37E014", 10, 0);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Down(2.5f, 5), hit));
  EXPECT_EQ(hit.collider, ground);
  EXPECT_FLOAT_EQ(hit.distance, 10);
  ExpectNear(hit.point, {2.5f, 0, 5});
  ExpectNear(hit.normal, {0, 1, 0});
  EXPECT_EQ(hit.triangleIndex, 0);
  EXPECT_NEAR(hit.textureCoord.x, 0.25f, 1e-5f);
  EXPECT_NEAR(hit.textureCoord.y, 0.5f, 1e-5f);
  ASSERT_TRUE(Physics::Raycast(Down(9, 9), hit));
  EXPECT_EQ(hit.triangleIndex, 1);
  EXPECT_FALSE(Physics::Raycast(Down(11, 5), hit));

  // Within one mesh the nearer of two overlapping triangles wins, whatever their order.
  auto layered = std::make_shared<Mesh>(*Floor(10, 0));
  auto upper = Floor(10, 3);
  layered->CombineMeshes({{Floor(10, 0), 0, Mat4(1)}, {upper, 0, Mat4(1)}});
  ground->sharedMesh = layered;  // overrides the MeshFilter's mesh
  ASSERT_TRUE(Physics::Raycast(Down(2.5f, 5), hit));
  EXPECT_FLOAT_EQ(hit.distance, 7);
  EXPECT_EQ(hit.triangleIndex, 2);
}

TEST_F(RaycastTest, NearestColliderLayersAndActivity) {
  MeshCollider* ground = AddFloor("ground", 10, 0);
  MeshCollider* roof = AddFloor("roof", 10, 5, 9);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Down(5, 5), hit));
  EXPECT_EQ(hit.collider, roof);
  EXPECT_FLOAT_EQ(hit.distance, 5);

  ASSERT_TRUE(Physics::Raycast(Down(5, 5), 100, ~(1 << 9), hit));
  EXPECT_EQ(hit.collider, ground);
  EXPECT_FALSE(Physics::Raycast(Down(5, 5), 9.5f, ~(1 << 9), hit));  // too short to reach it
  EXPECT_TRUE(Physics::Raycast(Down(5, 5), 10, ~(1 << 9), hit));     // the end point counts

  roof->node()->SetLayer(Physics::kIgnoreRaycastLayer);
  ASSERT_TRUE(Physics::Raycast(Down(5, 5), hit));  // the default mask skips that layer
  EXPECT_EQ(hit.collider, ground);
  ASSERT_TRUE(Physics::Raycast(Down(5, 5), 100, Physics::kAllLayers, hit));
  EXPECT_EQ(hit.collider, roof);

  roof->node()->SetActive(false);
  ASSERT_TRUE(Physics::Raycast(Down(5, 5), 100, Physics::kAllLayers, hit));
  EXPECT_EQ(hit.collider, ground);
  roof->node()->SetActive(true);
  roof->SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast(Down(5, 5), 100, Physics::kAllLayers, hit));
  EXPECT_EQ(hit.collider, ground);
  roof->SetEnabled(true);

  const auto all = Physics::RaycastAll(Down(5, 5), 100, Physics::kAllLayers);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider, roof);
  EXPECT_EQ(all[1].collider, ground);

  engine.DestroyImmediate(roof->node());
  EXPECT_EQ(Physics::RaycastAll(Down(5, 5), 100, Physics::kAllLayers).size(), 1u);
  // A collider outside every scene (a node template) is never hit.
  auto detached = Node::CreateDetached("template");
  detached->AddComponent<MeshFilter>()->mesh = Floor(10, 8);
  detached->AddComponent<MeshCollider>();
  ASSERT_TRUE(Physics::Raycast(Down(5, 5), hit));
  EXPECT_EQ(hit.collider, ground);
}

TEST_F(RaycastTest, BackFacesOnlyOnRequest) {
  AddFloor("ground", 10, 0);
  RaycastHit hit;
  const Ray up({5, -10, 5}, {0, 1, 0});
  EXPECT_FALSE(Physics::Raycast(up, hit));
  Physics::SetQueriesHitBackfaces(true);
  ASSERT_TRUE(Physics::Raycast(up, hit));
  EXPECT_FLOAT_EQ(hit.distance, 10);
  ExpectNear(hit.normal, {0, 1, 0});  // the face's own normal
}

TEST_F(RaycastTest, PlacedScaledAndMirroredColliders) {
  MeshCollider* c = AddFloor("tile", 1, 0);
  Node* n = c->node();
  n->SetPosition({100, 20, 50});
  n->SetLocalScale({4, 2, 3});
  n->SetEulerAngles({0, 90, 0});  // the square now spans x 100 … 103, z 46 … 50
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(Down(101, 51, 100), hit));
  ASSERT_TRUE(Physics::Raycast(Down(101, 47, 100), hit));
  EXPECT_NEAR(hit.distance, 80, 1e-3f);
  ExpectNear(hit.point, {101, 20, 47});
  ExpectNear(hit.normal, {0, 1, 0});
  // Local point (0.75, 0, 1/3): texture coordinate (0.75, 1/3).
  EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-4f);
  EXPECT_NEAR(hit.textureCoord.y, 1.0f / 3, 1e-4f);

  // Mirrored in x: the winding turns over, yet the face still looks up.
  n->SetEulerAngles({0, 0, 0});
  n->SetLocalScale({-4, 2, 3});  // spans x 96 … 100
  ASSERT_TRUE(Physics::Raycast(Down(98, 51, 100), hit));
  ExpectNear(hit.normal, {0, 1, 0});
  EXPECT_FALSE(Physics::Raycast(Ray({98, 0, 51}, {0, 1, 0}), hit));
}

TEST_F(RaycastTest, ColliderWithoutMeshIsSkipped) {
  Node::Create("empty")->AddComponent<MeshCollider>();
  MeshCollider* ground = AddFloor("ground", 10, 0);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Down(5, 5), hit));
  EXPECT_EQ(hit.collider, ground);
  ground->node()->GetComponent<MeshFilter>()->mesh.reset();
  EXPECT_FALSE(Physics::Raycast(Down(5, 5), hit));
}

}  // namespace
}  // namespace kst
