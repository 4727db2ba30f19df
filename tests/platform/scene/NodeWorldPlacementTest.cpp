// The world placement a node keeps between queries follows every change above it, and the count
// of the trees' shape moves with every node or component that comes, goes or moves and with
// nothing else.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "support/CaseName.h"

namespace kst {
namespace {

class Plain final : public Component {
  KST_COMPONENT(Plain)
};

// The chain top → middle → leaf, with a second top to move things under.
struct Chain {
  Node* top = Node::Create("top");
  Node* middle = Node::Create("middle", top);
  Node* leaf = Node::Create("leaf", middle);
  Node* other = Node::Create("other");
  Chain() {
    top->SetLocalPosition({1, 2, 3});
    top->SetLocalEulerAngles({0, 30, 0});
    middle->SetLocalPosition({0, 5, 0});
    middle->SetLocalScale({2, 2, 2});
    leaf->SetLocalPosition({1, 0, 0});
    leaf->SetLocalEulerAngles({10, 0, 20});
    other->SetLocalPosition({-4, 0, 0});
    other->SetLocalEulerAngles({90, 0, 0});
  }
};

// The leaf's world matrix multiplied out from the local placements, without any kept value.
Mat4 FromLocals(const Node* n) {
  const Mat4 local = glm::translate(Mat4(1), n->localPosition()) *
                     glm::mat4_cast(n->localRotation()) * glm::scale(Mat4(1), n->localScale());
  return n->parent() ? FromLocals(n->parent()) * local : local;
}

// The leaf's world rotation from the local rotations.
Quat RotationFromLocals(const Node* n) {
  return n->parent() ? glm::normalize(RotationFromLocals(n->parent()) * n->localRotation())
                     : n->localRotation();
}

struct ChangeCase {
  const char* name;
  std::function<void(Chain&)> change;
};

const ChangeCase kChanges[] = {
    {"top moved",
     [](Chain& c) {
       c.top->SetPosition({7, 0, -2});
     }},
    {"top turned",
     [](Chain& c) {
       c.top->Rotate({0, 0, 45});
     }},
    {"middle scaled",
     [](Chain& c) {
       c.middle->SetLocalScale({1, 3, 1});
     }},
    {"middle under another top", [](Chain& c) { c.middle->SetParent(c.other, false); }},
    {"middle under another top, world kept", [](Chain& c) { c.middle->SetParent(c.other, true); }},
    {"middle made a top node", [](Chain& c) { c.middle->SetParent(nullptr, false); }},
    {"leaf turned round the origin",
     [](Chain& c) { c.leaf->RotateAround(Vec3(0), Vec3(0, 1, 0), 30); }},
    {"top looks elsewhere",
     [](Chain& c) {
       c.top->LookAt({0, 10, 10});
     }},
    // A placement set to the value it has keeps what lies below; the next real change still
    // reaches the leaf.
    {"middle set to its own placement, then turned",
     [](Chain& c) {
       c.middle->SetLocalPosition(c.middle->localPosition());
       c.middle->SetLocalRotation(c.middle->localRotation());
       c.middle->SetLocalScale(c.middle->localScale());
       (void)c.leaf->position();
       c.middle->SetLocalEulerAngles({0, 0, 15});
     }},
    {"leaf set to its own placement, then moved",
     [](Chain& c) {
       c.leaf->SetLocalRotation(c.leaf->localRotation());
       c.leaf->SetLocalPosition({2, 1, 0});
     }},
};

class KeptPlacement : public ::testing::TestWithParam<ChangeCase> {
 protected:
  Engine engine;
};

TEST_P(KeptPlacement, FollowsTheChangeAbove) {
  Chain c;
  // Asked for before the change: the leaf and the nodes above it keep their placement.
  const Vec3 before = c.leaf->position();
  EXPECT_NEAR(glm::length(before - Vec3(FromLocals(c.leaf)[3])), 0, 1e-5f);
  GetParam().change(c);
  const Mat4 want = FromLocals(c.leaf);
  EXPECT_NEAR(glm::length(c.leaf->position() - Vec3(want[3])), 0, 1e-4f);
  EXPECT_NEAR(glm::length(c.leaf->TransformPoint({0, 0, 1}) - Vec3(want * Vec4(0, 0, 1, 1))), 0,
              1e-4f);
  EXPECT_NEAR(glm::length(c.leaf->forward() - RotationFromLocals(c.leaf) * Vec3(0, 0, 1)), 0,
              1e-4f);
  EXPECT_NEAR(glm::length(c.middle->position() - Vec3(FromLocals(c.middle)[3])), 0, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptPlacement, ::testing::ValuesIn(kChanges), test::CaseName());

struct ShapeCase {
  const char* name;
  std::function<void(Chain&)> change;
  bool changesShape;
};

const ShapeCase kShapes[] = {
    {"a node made below", [](Chain& c) { Node::Create("new", c.leaf); }, true},
    {"a node moved to another parent", [](Chain& c) { c.leaf->SetParent(c.other); }, true},
    {"a node moved among its siblings",
     [](Chain& c) {
       Node::Create("second", c.top);
       c.middle->SetAsLastSibling();
     },
     true},
    {"a component added", [](Chain& c) { c.leaf->AddComponent<Plain>(); }, true},
    {"a component removed",
     [](Chain& c) { Engine::Get().DestroyImmediate(c.middle->AddComponent<Plain>()); }, true},
    {"a node destroyed", [](Chain& c) { Engine::Get().DestroyImmediate(c.leaf); }, true},
    {"a node moved in place",
     [](Chain& c) {
       c.leaf->SetLocalPosition({5, 5, 5});
     },
     false},
    {"a node turned off", [](Chain& c) { c.middle->SetActive(false); }, false},
    {"a node renamed", [](Chain& c) { c.leaf->SetName("renamed"); }, false},
};

class TreeShape : public ::testing::TestWithParam<ShapeCase> {
 protected:
  Engine engine;
};

TEST_P(TreeShape, CountsNodesAndComponentsThatComeGoOrMove) {
  Chain c;
  const unsigned long before = Node::shapeCount();
  GetParam().change(c);
  if (GetParam().changesShape)
    EXPECT_GT(Node::shapeCount(), before);
  else
    EXPECT_EQ(Node::shapeCount(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, TreeShape, ::testing::ValuesIn(kShapes), test::CaseName());

}  // namespace
}  // namespace kst
