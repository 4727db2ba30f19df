/*
 * Checks how RectTransform places and sizes rectangles from anchors, pivot, anchored position and
 * size delta, and how it maps screen points into them. The fixture builds a canvas on a 1920 ×
 * 1080 screen, and the tests hang rectangles below it. The setters are read back through the
 * rectangle, which is relative to its own pivot, and through the node's local position, which is
 * relative to the parent. Changes to the screen or to the canvas fields reach the node placement
 * through ApplyLayout or the next engine step. The last tests send screen points through overlay,
 * camera and world canvases.
 */
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"

namespace kst {
namespace {

void ExpectNear(const Vec2& actual, const Vec2& expected, float eps = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, eps) << "x";
  EXPECT_NEAR(actual.y, expected.y, eps) << "y";
}

// The engine is a member, so it exists before the constructor body creates the first node and is
// destroyed only after the destructor body has run.
class RectTransformTest : public ::testing::Test {
 protected:
  RectTransformTest() {
    Screen::SetSize(1920, 1080);
    canvasNode = Node::Create("Canvas");
    canvasRect = canvasNode->AddComponent<RectTransform>();
    canvas = canvasNode->AddComponent<Canvas>();
  }
  // The screen size is shared by the whole process and some tests change it, so it is put back for
  // whatever runs next.
  ~RectTransformTest() override { Screen::SetSize(1920, 1080); }

  RectTransform* AddRect(const char* name, Node* parent) {
    return Node::Create(name, parent)->AddComponent<RectTransform>();
  }

  Engine engine;
  Node* canvasNode;
  RectTransform* canvasRect;
  Canvas* canvas;
};

// At scale factor 2 the canvas is 1920 / 2 = 960 units wide, and the node's scale of 2 stretches
// it back over the full screen. The factor is a plain field, so ApplyLayout has to be called
// before the new size can be read.
TEST_F(RectTransformTest, OverlayCanvasCoversTheScreenInPixels) {
  EXPECT_EQ(canvasRect->rect(), (Rect{-960, -540, 1920, 1080}));
  EXPECT_EQ(canvasNode->position(), Vec3(960, 540, 0));
  canvas->scaleFactor = 2;
  canvasRect->ApplyLayout();
  EXPECT_EQ(canvasRect->rect(), (Rect{-480, -270, 960, 540}));
  EXPECT_EQ(canvasNode->localScale(), Vec3(2));
}

TEST_F(RectTransformTest, InsetFromEachParentEdge) {
  // Parent 1920 × 1080, pivot (0.25, 0.75): the rectangle sits `inset` from the named edge and
  // is `size` long across it.
  struct Case {
    RectTransform::Edge edge;
    Rect expected;  // in the parent's space
  };
  const Case cases[] = {
      {RectTransform::Edge::Left, {-960 + 30, -50, 200, 100}},
      {RectTransform::Edge::Right, {960 - 30 - 200, -50, 200, 100}},
      {RectTransform::Edge::Bottom, {-50, -540 + 30, 100, 200}},
      {RectTransform::Edge::Top, {-50, 540 - 30 - 200, 100, 200}},
  };
  for (const Case& c : cases) {
    RectTransform* r = AddRect("panel", canvasNode);
    r->SetPivot({0.25f, 0.75f});
    r->SetSizeDelta({100, 100});
    // With a size of 100, the left side is at -25 - 0.25 × 100 = -50 and the bottom at 25 - 0.75 ×
    // 100 = -50. That is the -50 on the untouched axis of the expected rectangles.
    r->SetAnchoredPosition({-25, 25});  // centres the rectangle along the axis left alone
    r->SetInsetAndSizeFromParentEdge(c.edge, 30, 200);
    const Rect local = r->rect();
    const Vec2 at = Vec2(r->node()->localPosition());
    // rect() is measured from the pivot and the node sits at the pivot, so their sum is the
    // rectangle in the parent's space.
    const Rect inParent{at.x + local.x, at.y + local.y, local.width, local.height};
    EXPECT_NEAR(inParent.x, c.expected.x, 1e-3f) << static_cast<int>(c.edge);
    EXPECT_NEAR(inParent.y, c.expected.y, 1e-3f) << static_cast<int>(c.edge);
    EXPECT_NEAR(inParent.width, c.expected.width, 1e-3f) << static_cast<int>(c.edge);
    EXPECT_NEAR(inParent.height, c.expected.height, 1e-3f) << static_cast<int>(c.edge);
    engine.DestroyImmediate(r->node());
  }
}

// The setters and a direct node move are mixed and repeated every frame. The position stays put
// because SetAnchoredPosition writes an absolute value each time, which wipes out the previous
// frame's shift before the new one is added.
TEST_F(RectTransformTest, MainMenuPlacementRedoneEveryFrameDoesNotAccumulate) {
  RectTransform* panel = AddRect("UI_PanelMainMenu", canvasNode);
  auto placeLandscape = [&] {
    panel->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 50, 400);
    panel->SetAnchoredPosition({0.5f, 0});
    panel->SetPivot({1, 0.5f});
    panel->SetAnchorMin({1, 0.5f});
    panel->SetAnchorMax({1, 0.5f});
    // Read after the anchors are set, because they move the node: the position must already be 960
    // + 0.5 before 50 is taken off.
    const Vec3 p = panel->node()->localPosition();
    panel->node()->SetLocalPosition({p.x - 50, p.y, 0});
  };
  for (int frame = 0; frame < 3; ++frame) {
    placeLandscape();
    engine.Step(0.033f);
    // Anchor at the right edge's middle (960, 0), 0.5 to the right, then 50 to the left.
    EXPECT_EQ(panel->node()->localPosition(), Vec3(910.5f, 0, 0));
    // The direct move is carried over into the anchored position: 0.5 - 50 = -49.5.
    ExpectNear(panel->anchoredPosition(), {-49.5f, 0});
    EXPECT_EQ(panel->rect().width, 400);
  }

  // The phone turns: portrait, bottom edge, height 450, raised by 50.
  Screen::SetSize(1080, 1920);
  // The canvas node takes on the new screen size in this step, so the portrait placement below
  // starts from a laid-out canvas.
  engine.Step(0.033f);
  for (int frame = 0; frame < 2; ++frame) {
    // The pivot is set before the anchored position here and after it in landscape; the expected
    // results hold for both orders. The anchor is the middle of the bottom edge, (0, -960), which
    // gives (0.5, -910) after the shift.
    panel->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Bottom, 0, 450);
    panel->SetPivot({0.5f, 0});
    panel->SetAnchoredPosition({0.5f, 0});
    panel->SetAnchorMin({0.5f, 0});
    panel->SetAnchorMax({0.5f, 0});
    const Vec3 p = panel->node()->localPosition();
    panel->node()->SetLocalPosition({p.x, p.y + 50, 0});
    engine.Step(0.033f);
    EXPECT_EQ(panel->node()->localPosition(), Vec3(0.5f, -960 + 50, 0));
    EXPECT_EQ(panel->rect().height, 450);
    EXPECT_EQ(panel->rect().y, 0);  // pivot at the bottom
  }
}

// Each inset call pins both anchors of its axis to the named edge and leaves the other axis alone,
// so two calls fix a corner. With the pivot in the middle, the line's centre is 100 + 1 / 2 =
// 100.5 above the bottom and 60 / 2 = 30 left of the right side. The local position set beforehand
// is replaced.
TEST_F(RectTransformTest, LegendLineAnchoredToBottomAndRightEdges) {
  RectTransform* group = AddRect("LineListGroup", canvasNode);
  group->SetSizeDelta({100, 300});
  RectTransform* line = AddRect("TEST1000", group->node());
  line->node()->SetLocalPosition({-30, 100, 0});
  line->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Bottom, 100, 1);
  line->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 0, 60);
  EXPECT_EQ(line->anchorMin(), Vec2(1, 0));
  EXPECT_EQ(line->anchorMax(), Vec2(1, 0));
  EXPECT_EQ(line->sizeDelta(), Vec2(60, 1));
  ExpectNear(line->anchoredPosition(), {-30, 100.5f});
  ExpectNear(line->offsetMin(), {-60, 100});  // its bottom 100 above the group's bottom
  ExpectNear(line->offsetMax(), {0, 101});    // its right side on the group's right side
  // The group is 100 × 300 around its centre, so its bottom right corner is at (50, -150); adding
  // the anchored position gives (20, -49.5).
  EXPECT_EQ(line->node()->localPosition(), Vec3(50 - 30, -150 + 100.5f, 0));
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsAndOffsets) {
  RectTransform* r = AddRect("stretch", canvasNode);
  r->SetAnchorMin({0, 0});
  r->SetAnchorMax({1, 1});
  r->SetOffsetMin({10, 20});
  r->SetOffsetMax({-30, -40});
  // The offsets are measured from the anchors at the parent's corners: 1920 - 10 - 30 = 1880 wide
  // and 1080 - 20 - 40 = 1020 high.
  EXPECT_EQ(r->rect().size(), Vec2(1880, 1020));
  auto corners = r->GetWorldCorners();  // the overlay canvas's world space is the screen
  EXPECT_EQ(corners[0], Vec3(10, 20, 0));
  EXPECT_EQ(corners[2], Vec3(1890, 1040, 0));

  r->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 900);
  // The size delta is what remains after the anchor span: 900 - 1920 = -1020. It is negative
  // because the rectangle is narrower than its stretched anchors, and the other axis keeps its
  // size.
  EXPECT_EQ(r->sizeDelta().x, 900 - 1920);
  EXPECT_EQ(r->rect().size(), Vec2(900, 1020));

  // Half anchors: the size is half the parent plus sizeDelta.
  r->SetAnchorMin({0.25f, 0});
  r->SetAnchorMax({0.75f, 1});
  r->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 500);
  r->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
  // Horizontally the anchors span half of 1920, so the delta is 500 - 960 = -460; vertically they
  // span all of 1080, which gives -580.
  EXPECT_EQ(r->sizeDelta(), Vec2(500 - 960, 500 - 1080));
  EXPECT_EQ(r->rect().size(), Vec2(500, 500));
}

// The rectangle and the node position update at different times: rect() reflects the new screen
// immediately, while localPosition() waits for the engine step. The corner then sits at 640 - 10 =
// 630 and 360 - 10 = 350.
TEST_F(RectTransformTest, ScreenResizeLaysChildrenOutAgain) {
  RectTransform* full = AddRect("full", canvasNode);
  full->SetAnchorMin({0, 0});
  full->SetAnchorMax({1, 1});
  full->SetSizeDelta({0, 0});
  RectTransform* corner = AddRect("corner", full->node());
  corner->SetAnchorMin({1, 1});
  corner->SetAnchorMax({1, 1});
  corner->SetAnchoredPosition({-10, -10});
  EXPECT_EQ(corner->node()->localPosition(), Vec3(950, 530, 0));

  Screen::SetSize(1280, 720);
  EXPECT_EQ(full->rect().size(), Vec2(1280, 720));  // rectangles follow at once
  engine.Step(0.033f);                              // node placement with the canvas update
  EXPECT_EQ(corner->node()->localPosition(), Vec3(630, 350, 0));
  EXPECT_EQ(canvasNode->position(), Vec3(640, 360, 0));
}

TEST_F(RectTransformTest, DirectNodeMovesBecomeAnchoredPosition) {
  RectTransform* r = AddRect("moved", canvasNode);
  r->SetAnchoredPosition({5, 5});
  r->node()->SetLocalPosition({25, -15, 3});
  ExpectNear(r->anchoredPosition(), {25, -15});
  // A later setter must start from the moved position instead of restoring the old (5, 5), and
  // must keep the z of 3, which the anchored position does not hold.
  r->SetSizeDelta({10, 10});  // another change keeps the moved position
  EXPECT_EQ(r->node()->localPosition(), Vec3(25, -15, 3));
  // A child keeps its place relative to the moved parent.
  RectTransform* child = AddRect("child", r->node());
  child->SetAnchorMin({0, 0});
  child->SetAnchorMax({0, 0});
  child->SetAnchoredPosition({0, 0});
  EXPECT_EQ(child->node()->localPosition(), Vec3(-5, -5, 0));
  // The child sits on the parent's bottom left corner, 5 from its centre on both axes: 960 + 25 -
  // 5 = 980 and 540 - 15 - 5 = 520.
  EXPECT_EQ(child->node()->position(), Vec3(960 + 20, 540 - 20, 3));
}

// The parent node has no RectTransform, so the anchors have no span to add. The size is then the
// size delta itself, and the local position is the anchored position.
TEST_F(RectTransformTest, NodeWithoutParentRectangleUsesAnchoredPositionAndSizeDelta) {
  Node* marker = Node::Create("marker");
  Node* label = Node::Create("GPSCanvas", marker);
  auto* r = label->AddComponent<RectTransform>();
  label->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
  r->SetAnchoredPosition({2, 3});
  r->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 30);
  EXPECT_EQ(r->sizeDelta().x, 30);
  EXPECT_EQ(r->rect().width, 30);
  EXPECT_EQ(label->localPosition(), Vec3(2, 3, 0));
}

// ----- screen points -----

TEST_F(RectTransformTest, ScreenPointIntoOverlayWidgetWithScaleAndRotation) {
  canvas->scaleFactor = 2;
  canvasRect->ApplyLayout();
  RectTransform* panel = AddRect("panel", canvasNode);
  panel->SetSizeDelta({100, 50});
  Vec2 local;
  ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(*panel, {960 + 60, 540 + 20},
                                                                nullptr, local));
  ExpectNear(local, {30, 10});  // canvas units: pixels / 2
  // The panel's 100 × 50 units cover 200 × 100 pixels, so it reaches 100 pixels sideways and 50 up
  // from the centre. The point 101 to the side is just outside, and the point exactly on the top
  // edge counts as outside too.
  EXPECT_TRUE(RectTransform::RectangleContainsScreenPoint(*panel, {960 + 60, 540 + 20}, nullptr));
  EXPECT_FALSE(RectTransform::RectangleContainsScreenPoint(*panel, {960 + 101, 540}, nullptr));
  EXPECT_FALSE(RectTransform::RectangleContainsScreenPoint(*panel, {960, 540 + 50}, nullptr));

  panel->node()->SetLocalEulerAngles({0, 0, 90});  // its x axis now points up the screen
  ASSERT_TRUE(
      RectTransform::ScreenPointToLocalPointInRectangle(*panel, {960, 540 + 40}, nullptr, local));
  // 40 pixels up the screen are 20 canvas units, and after the quarter turn they lie along the
  // panel's own x axis.
  ExpectNear(local, {20, 0});
}

TEST_F(RectTransformTest, ScreenPointThroughCameraCanvasAndWorldCanvas) {
  Node* camNode = Node::Create("Camera");
  auto* cam = camNode->AddComponent<Camera>();
  cam->fieldOfView = 60;
  canvas->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = cam;
  canvas->planeDistance = 10;
  // Render mode, camera and distance are plain fields, so the layout is applied by hand here;
  // further down the engine step does it.
  canvasRect->ApplyLayout();
  EXPECT_NEAR(canvasNode->position().z, 10, 1e-4f);
  Vec2 local;
  ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(*canvasRect, {960 + 192, 540 - 108},
                                                                cam, local));
  ExpectNear(local, {192, -108}, 1e-2f);  // the canvas fills the view: one unit per pixel
  camNode->SetPosition({0, 50, 0});
  engine.Step(0.033f);  // the canvas follows its camera
  EXPECT_NEAR(glm::length(canvasNode->position() - Vec3(0, 50, 10)), 0, 1e-4f);

  // A world canvas 20 units in front, 0.1 world units per canvas unit.
  Node* sign = Node::Create("sign");
  auto* signRect = sign->AddComponent<RectTransform>();
  sign->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
  sign->SetLocalScale(Vec3(0.1f));
  signRect->SetSizeDelta({200, 100});
  sign->SetPosition({0, 0, 20});
  // The camera still stands at y = 50, so this point projects below the lower edge of the screen.
  // The conversion works there too: 3 and 2 world units at a scale of 0.1 are 30 and 20 canvas
  // units.
  const Vec3 screen = cam->WorldToScreenPoint({3, 2, 20});
  ASSERT_TRUE(
      RectTransform::ScreenPointToLocalPointInRectangle(*signRect, Vec2(screen), cam, local));
  ExpectNear(local, {30, 20}, 1e-2f);
  EXPECT_TRUE(RectTransform::RectangleContainsScreenPoint(*signRect, Vec2(screen), cam));

  // The ray through the screen centre runs forward, away from the sign's plane, so there is no hit
  // to report.
  sign->SetPosition({0, 0, -20});  // behind the camera
  EXPECT_FALSE(
      RectTransform::ScreenPointToLocalPointInRectangle(*signRect, {960, 540}, cam, local));
  sign->SetPosition({0, 0, 20});
  // Turned by 90 degrees, the sign's plane is parallel to the ray, and no single point of
  // intersection exists.
  sign->SetEulerAngles({0, 90, 0});  // seen edge-on
  EXPECT_FALSE(
      RectTransform::ScreenPointToLocalPointInRectangle(*signRect, {960, 540}, cam, local));
}

}  // namespace
}  // namespace kst
