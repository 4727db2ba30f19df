#include "platform/render/Projector.h"

#include <gtest/gtest.h>

#include "platform/scene/Engine.h"

namespace kst {
namespace {

Vec3 Project(const Projector& p, const Vec3& world) {
  const Vec4 clip = p.projectionMatrix() * p.worldToProjectorMatrix() * Vec4(world, 1);
  return Vec3(clip) / clip.w;
}

TEST(Projector, FrustumEdgesMapToTheClipCube) {
  Engine engine;
  Node* n = Node::Create("DEVICEPOSITION");
  n->SetPosition({100.1f, 0, 0});
  n->LookAt({0, 0, 0});  // projecting toward the globe centre, forward = −x
  auto* p = n->AddComponent<Projector>();
  p->orthographic = true;
  p->orthographicSize = 0.1f;
  p->aspectRatio = 2;
  p->nearClipPlane = 1;
  p->farClipPlane = 101;
  // Forward runs along −x; with up = +y, right = forward × … points along +z.
  const Vec3 r = n->right();
  const Vec3 corner = n->position() + n->forward() * 1.0f + r * 0.2f + Vec3(0, 0.1f, 0);
  const Vec3 ndc = Project(*p, corner);
  EXPECT_NEAR(ndc.x, 1, 1e-3f);
  EXPECT_NEAR(ndc.y, 1, 1e-3f);
  EXPECT_NEAR(ndc.z, -1, 1e-3f);
  EXPECT_NEAR(Project(*p, n->position() + n->forward() * 101.0f).z, 1, 1e-3f);

  p->orthographic = false;
  p->fieldOfView = 90;
  // At distance 10 the perspective frustum is 20 high and 40 wide.
  const Vec3 edge = n->position() + n->forward() * 10.0f + r * 20.0f;
  EXPECT_NEAR(Project(*p, edge).x, 1, 1e-3f);
  EXPECT_NEAR(Project(*p, edge).y, 0, 1e-3f);
}

}  // namespace
}  // namespace kst
