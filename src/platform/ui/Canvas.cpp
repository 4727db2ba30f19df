/*
 * Sizes and places screen-space root canvases and starts the layout of the widgets below them.
 * Update compares the current pixel size and scale factor with laidOutFor_ and calls ApplyLayout
 * on the node's RectTransform, whose layout comes back to PlaceRootNode for the node's own
 * transform. Walking up the parents decides which canvas is the root; Update and PlaceRootNode
 * leave nested and world-space canvases alone.
 */
#include "platform/ui/Canvas.h"

#include <cmath>
#include <utility>

#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/ui/RectTransform.h"

namespace kst {

bool Canvas::isRootCanvas() const {
  const Node* n = node();
  for (const Node* p = n ? n->parent() : nullptr; p; p = p->parent())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}

const Canvas* Canvas::rootCanvas() const {
  const Canvas* root = this;
  // The walk goes on past the first canvas it meets, so the last one found is the outermost.
  for (Node* p = node() ? node()->parent() : nullptr; p; p = p->parent())
    if (auto* c = p->GetComponent<Canvas>()) root = c;
  return root;
}

Canvas* Canvas::rootCanvas() {
  return const_cast<Canvas*>(std::as_const(*this).rootCanvas());
}

bool Canvas::screenSpace() const {
  return isRootCanvas() && renderMode != RenderMode::WorldSpace;
}

Camera* Canvas::PlacementCamera() const {
  return renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
}

Vec2 Canvas::PixelSize() const {
  if (Camera* cam = PlacementCamera())
    return {static_cast<float>(cam->pixelWidth()), static_cast<float>(cam->pixelHeight())};
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Vec2 Canvas::size() const {
  // A scale factor of zero or less counts as 1, which keeps the division defined. 1920 × 1080
  // pixels at factor 2 give 960 × 540 units.
  return PixelSize() / (scaleFactor > 0 ? scaleFactor : 1.0f);
}

Camera* Canvas::eventCamera() const {
  // Mode and camera come from the root, so a nested canvas's own renderMode and worldCamera have
  // no effect here.
  const Canvas* root = rootCanvas();
  switch (root->renderMode) {
    case RenderMode::ScreenSpaceOverlay:
      return nullptr;
    case RenderMode::ScreenSpaceCamera:
      return root->worldCamera.get();
    case RenderMode::WorldSpace:
      return root->worldCamera ? root->worldCamera.get() : Camera::main();
  }
  return nullptr;
}

void Canvas::PlaceRootNode() {
  Node* n = node();
  if (!n || !screenSpace()) return;
  const auto* rt = n->GetComponent<RectTransform>();
  const Vec2 pivot = rt ? rt->pivot() : Vec2(0.5f);
  const Vec2 units = size();
  Camera* cam = PlacementCamera();
  // With an overlay of 1920 × 1080 pixels, a pivot of (0.5, 0.5) puts the node at (960, 540).
  if (!cam || !cam->node()) {
    // Overlay: world units are pixels, the rectangle's lower-left corner at the screen's.
    n->SetPosition(Vec3(PixelSize() * pivot, 0));
    n->SetRotation(Quat(1, 0, 0, 0));
    n->SetLocalScale(Vec3(scaleFactor));
    return;
  }
  // In front of the camera, filling its view at planeDistance: world units per canvas unit is
  // the view's height there over the canvas height.
  const Node* cn = cam->node();
  const float d = planeDistance;
  // orthographicSize is half the view's height. In perspective, a distance of 100 and a field of
  // view of 60 degrees give about 115.5 world units; over 1080 canvas units that makes k about
  // 0.107.
  const float viewHeight = cam->orthographic
                               ? 2.0f * cam->orthographicSize
                               : 2.0f * d * std::tan(cam->fieldOfView * 0.5f * kDeg2Rad);
  const float k = viewHeight / units.y;
  const Quat r = cn->rotation();
  const Vec3 center = cn->position() + r * (kForward * d);
  // The node's position is that of its pivot, so it moves off the view's centre by the pivot's
  // distance from the middle, turned with the camera. A centred pivot adds nothing.
  n->SetPosition(center + r * Vec3((pivot - Vec2(0.5f)) * units * k, 0));
  n->SetRotation(r);
  n->SetLocalScale(Vec3(k));
}

void Canvas::Update() {
  if (!screenSpace()) return;
  auto* rt = node()->GetComponent<RectTransform>();
  if (!rt) return;
  const Vec3 now(PixelSize(), scaleFactor);
  // The initial -1 matches no real pixel size, so a canvas not yet laid out gets a full layout
  // here.
  if (now != laidOutFor_) {
    laidOutFor_ = now;
    rt->ApplyLayout(true);
  } else if (PlacementCamera()) {
    rt->ApplyLayout(false);
  }
}

void Canvas::OnEnable() {
  if (auto* rt = node()->GetComponent<RectTransform>()) {
    rt->ApplyLayout(true);
    // Recording the size lets the next Update skip a second full layout.
    laidOutFor_ = Vec3(PixelSize(), scaleFactor);
  }
}

void Canvas::ForceUpdateCanvases() {
  for (Canvas* c : Engine::Get().FindObjectsOfType<Canvas>())
    if (c->isRootCanvas())
      if (auto* rt = c->node()->GetComponent<RectTransform>()) rt->ApplyLayout(true);
}

void Canvas::Fields(FieldVisitor& v) {
  Visit(v, "renderMode", renderMode);
  Visit(v, "worldCamera", worldCamera);
  Visit(v, "planeDistance", planeDistance);
  Visit(v, "sortingOrder", sortingOrder);
  Visit(v, "scaleFactor", scaleFactor);
}

}  // namespace kst
