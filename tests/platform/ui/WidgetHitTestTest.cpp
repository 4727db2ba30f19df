/*
 * Builds small canvases in a live engine and asks WidgetHitTest which widget lies under a screen
 * point. The fixture sets the screen to 1920 by 1080, so (960, 540) is the middle of an overlay
 * canvas and widget offsets read as distances from that point. The cases go from order within one
 * canvas, to order between canvases, to world-space canvases seen through a camera. Within a test
 * the steps build on each other: a property is changed and the point is asked again, so moving a
 * step changes what later ones expect.
 */
#include "platform/ui/WidgetHitTest.h"

#include <gtest/gtest.h>

#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kst {
namespace {

class WidgetHitTestTest : public ::testing::Test {
 protected:
  // The body runs after the members are built, so the engine already exists when the size is set.
  WidgetHitTestTest() { Screen::SetSize(1920, 1080); }

  Canvas* MakeCanvas(const char* name, int order,
                     Canvas::RenderMode mode = Canvas::RenderMode::ScreenSpaceOverlay) {
    Node* n = Node::Create(name);
    n->AddComponent<RectTransform>();
    auto* c = n->AddComponent<Canvas>();
    c->renderMode = mode;
    c->sortingOrder = order;
    // No frame is stepped in these tests, so the layout is applied by hand before children are
    // placed.
    c->node()->GetComponent<RectTransform>()->ApplyLayout();
    return c;
  }
  // A widget of `size` centred `offset` from its parent's centre, with an image to catch hits.
  Node* MakeWidget(Node* parent, const char* name, Vec2 size, Vec2 offset = Vec2(0)) {
    Node* n = Node::Create(name, parent);
    auto* r = n->AddComponent<RectTransform>();
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(offset);
    n->AddComponent<Image>();
    return n;
  }
  Button* MakeButton(Node* parent, const char* name, Vec2 size, Vec2 offset = Vec2(0)) {
    return MakeWidget(parent, name, size, offset)->AddComponent<Button>();
  }

  Engine engine;
  const Vec2 center{960, 540};
};

TEST_F(WidgetHitTestTest, LaterSiblingIsOnTopAndGraphicsBlock) {
  Canvas* c = MakeCanvas("GUI", 0);
  // Measured from the centre, "below" covers x from -100 to 100 and "above" from 0 to 100. So 60
  // lies in both, -60 in "below" alone and 300 in neither.
  Button* below = MakeButton(c->node(), "below", {200, 200});
  Button* above = MakeButton(c->node(), "above", {100, 100}, {50, 0});
  EXPECT_EQ(WidgetHitTest::TopSelectable(center + Vec2(60, 0)), above);
  EXPECT_EQ(WidgetHitTest::TopSelectable(center + Vec2(-60, 0)), below);
  EXPECT_EQ(WidgetHitTest::TopSelectable(center + Vec2(300, 0)), nullptr);
  EXPECT_EQ(WidgetHitTest::RaycastAll(center + Vec2(60, 0)).size(), 2u);

  // A label on the button reaches the button; a plain panel on top blocks it...
  Node* label = Node::Create("Text", above->node());
  label->AddComponent<RectTransform>()->SetSizeDelta({40, 40});
  label->AddComponent<Text>();
  // The label is centred on its button at 50, so the point at 55 is 5 to the right of its middle.
  // The three hits are the label, its button and "below".
  auto hits = WidgetHitTest::RaycastAll(center + Vec2(55, 0));
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].graphic, label->GetComponent<Text>());
  EXPECT_EQ(hits[0].selectable, above);
  EXPECT_NEAR(hits[0].localPoint.x, 5, 1e-3f);

  // Added last, the panel lies over both buttons. It has no selectable, so the answer is null and
  // not the button beneath it.
  Node* panel = MakeWidget(c->node(), "panel", {1000, 1000});
  EXPECT_EQ(WidgetHitTest::TopSelectable(center + Vec2(60, 0)), nullptr);
  // ...unless it does not catch the pointer.
  panel->GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(WidgetHitTest::TopSelectable(center + Vec2(60, 0)), above);
  // A button that cannot act blocks as well, and an inactive one is not there at all.
  above->interactable = false;
  EXPECT_EQ(WidgetHitTest::TopSelectable(center + Vec2(60, 0)), nullptr);
  above->node()->SetActive(false);
  EXPECT_EQ(WidgetHitTest::TopSelectable(center + Vec2(60, 0)), below);
}

TEST_F(WidgetHitTestTest, CanvasOrderDecidesBetweenCanvases) {
  Canvas* menu = MakeCanvas("Menu", 0);
  Canvas* popup = MakeCanvas("Popup", 1);
  Button* a = MakeButton(menu->node(), "a", {100, 100});
  Button* b = MakeButton(popup->node(), "b", {100, 100});
  EXPECT_EQ(WidgetHitTest::TopSelectable(center), b);
  popup->sortingOrder = -1;
  EXPECT_EQ(WidgetHitTest::TopSelectable(center), a);
  // Order 5 would win again, but a disabled canvas takes no part.
  popup->sortingOrder = 5;
  popup->SetEnabled(false);
  EXPECT_EQ(WidgetHitTest::TopSelectable(center), a);
}

TEST_F(WidgetHitTestTest, OverlayAboveWorldCanvasesAndNearerWorldCanvasFirst) {
  Node* camNode = Node::Create("Camera");
  auto* cam = camNode->AddComponent<Camera>();
  cam->isMain = true;
  // Size 100 at scale 0.1 makes a sign 10 world units wide, centred on the z axis and so at the
  // screen's centre.
  auto makeSign = [&](const char* name, float z) {
    Canvas* c = MakeCanvas(name, 0, Canvas::RenderMode::WorldSpace);
    c->node()->GetComponent<RectTransform>()->SetSizeDelta({100, 100});
    c->node()->SetLocalScale(Vec3(0.1f));
    c->node()->SetPosition({0, 0, z});
    return MakeButton(c->node(), "button", {100, 100});
  };
  Button* far = makeSign("far", 30);
  Button* near = makeSign("near", 20);
  EXPECT_EQ(WidgetHitTest::TopSelectable(center), near);
  // Moved from 20 to 40, "near" now stands behind "far" at 30.
  near->node()->parent()->SetPosition({0, 0, 40});
  EXPECT_EQ(WidgetHitTest::TopSelectable(center), far);

  // The order of -10 is below the signs' 0, which shows that the render mode outranks the sorting
  // order.
  Canvas* overlay = MakeCanvas("Overlay", -10);
  Button* top = MakeButton(overlay->node(), "top", {10, 10});
  EXPECT_EQ(WidgetHitTest::TopSelectable(center), top);

  // Without any camera a world canvas cannot be reached.
  top->node()->SetActive(false);
  cam->isMain = false;
  EXPECT_EQ(WidgetHitTest::TopSelectable(center), nullptr);
  // A canvas's own camera is enough, even when that camera is not the main one.
  far->node()->parent()->GetComponent<Canvas>()->worldCamera = cam;
  EXPECT_EQ(WidgetHitTest::TopSelectable(center), far);
}

}  // namespace
}  // namespace kst
