/*
 * Checks which level of detail a group picks for a camera, and which renderers that level yields.
 * The choice rests on the group's share of the view height, which depends on its size and largest
 * scale, the camera's projection and the global quality bias. The fixture puts four levels on a
 * group of size 10 at the origin, and the tests vary one influence after another. The last test
 * builds its own model to check that size and reference point come from the parts.
 */
#include "platform/render/LODGroup.h"

#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/QualitySettings.h"
#include "platform/scene/Engine.h"

namespace kst {
namespace {

class LODGroupTest : public ::testing::Test {
 protected:
  LODGroupTest() {
    cam = Node::Create("Camera")->AddComponent<Camera>();
    cam->fieldOfView = 60;
    group = Node::Create("N37E014")->AddComponent<LODGroup>();
    group->size = 10;
    std::vector<LOD> lods;
    for (float h : {0.25f, 0.08f, 0.01f, 0.001f}) {
      Node* n = Node::Create("level", group->node());
      lods.push_back({h, {n->AddComponent<MeshRenderer>()}});
    }
    group->SetLODs(lods);  // no meshes: the size stays as set
  }
  // The bias is static and outlives the fixture, so without this reset it would shift the levels
  // in later tests.
  ~LODGroupTest() override { QualitySettings::Reset(); }

  int LevelAt(float distance) {
    cam->node()->SetPosition({0, 0, -distance});
    return group->CurrentLevel(*cam);
  }

  Engine engine;
  Camera* cam;
  LODGroup* group;
};

TEST_F(LODGroupTest, LevelFromTheShareOfTheViewHeight) {
  // Share = 10 / (2 d tan 30°) = 8.66 / d.
  struct Case {
    float distance;
    int level;
  };
  // Each pair of neighbours straddles a threshold: 8.66 / 34 = 0.2547 still reaches 0.25, while
  // 8.66 / 35 = 0.2474 does not. Below the last height the level is −1, and distance 0 must give
  // level 0 despite the division.
  const Case cases[] = {{20, 0},  {34, 0},  {35, 1},   {108, 1},   {109, 2},
                        {866, 2}, {867, 3}, {8660, 3}, {8661, -1}, {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(LevelAt(c.distance), c.level) << c.distance;
  cam->node()->SetPosition({0, 0, -100});
  EXPECT_NEAR(group->RelativeHeight(*cam), 0.0866025f, 1e-6f);
}

TEST_F(LODGroupTest, BiasScalesTheShare) {
  // The tile manager's bias 0.4 / height factor: coarser levels come earlier.
  QualitySettings::SetLodBias(0.4f);
  EXPECT_EQ(LevelAt(20), 1);   // 0.433 × 0.4 = 0.173
  EXPECT_EQ(LevelAt(400), 3);  // 0.0217 × 0.4 = 0.0087
  QualitySettings::SetLodBias(0.4f / 10);
  // 0.433 × 0.04 = 0.0173, between 0.01 and 0.08.
  EXPECT_EQ(LevelAt(20), 2);
  QualitySettings::SetLodBias(2);
  EXPECT_EQ(LevelAt(60), 0);  // 0.144 × 2
}

TEST_F(LODGroupTest, ScaleAndOrthographicCameras) {
  group->node()->SetLocalScale({1, 3, 2});  // the largest scale counts
  EXPECT_EQ(LevelAt(60), 0);                // 3 × 0.144
  cam->orthographic = true;
  cam->orthographicSize = 5;
  EXPECT_EQ(LevelAt(1000), 0);  // 30 / 10, whatever the distance
  cam->orthographicSize = 1500;
  // The share equals the height of level 2 here, and reaching it is enough.
  EXPECT_EQ(LevelAt(1), 2);  // 30 / 3000 = 0.01
  auto renderers = group->CurrentRenderers(*cam);
  ASSERT_EQ(renderers.size(), 1u);
  EXPECT_EQ(renderers[0], group->GetLODs()[2].renderers[0].get());
}

TEST_F(LODGroupTest, LevelsKeepTheirRenderersAndBoundsComeFromThem) {
  Node* model = Node::Create("Curved_N37E014");
  model->SetPosition({0, 0, 100});
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{-1, -1, -1}, {1, 2, 1}});
  std::vector<MeshRenderer*> r;
  for (int i = 0; i < 3; ++i) {
    Node* n = Node::Create("part", model);
    n->SetLocalPosition({static_cast<float>(i), 0, 0});
    n->AddComponent<MeshFilter>()->mesh = mesh;
    r.push_back(n->AddComponent<MeshRenderer>());
  }
  auto* g = model->AddComponent<LODGroup>();
  // The level without renderers must keep its place, or the last one would move from index 2 to 1.
  g->SetLODs({{0.25f, {r[0], r[1]}}, {0.08f, {}}, {0.0f, {r[2]}}});
  const auto lods = g->GetLODs();
  ASSERT_EQ(lods.size(), 3u);
  EXPECT_EQ(lods[0].renderers.size(), 2u);
  EXPECT_TRUE(lods[1].renderers.empty());
  EXPECT_EQ(lods[2].renderers[0].get(), r[2]);
  EXPECT_EQ(lods[2].screenRelativeTransitionHeight, 0);
  // Bounds of all parts: x −1 … 3, y −1 … 2, z −1 … 1 around (1, 0.5, 0) locally.
  EXPECT_NEAR(glm::length(g->localReferencePoint - Vec3(1, 0.5f, 0)), 0, 1e-5f);
  // The size is the largest extent: x spans 4, y 3 and z 2.
  EXPECT_FLOAT_EQ(g->size, 4);
  engine.DestroyImmediate(r[2]->node());
  cam->orthographic = true;
  // The share is 4 / 2,000,000, far below 0.08, yet the last level's height of 0 keeps the result
  // from becoming −1.
  cam->orthographicSize = 1e6f;
  EXPECT_TRUE(g->CurrentRenderers(*cam).empty());  // level 2, whose renderer is gone
  EXPECT_EQ(g->CurrentLevel(*cam), 2);
}

}  // namespace
}  // namespace kst
