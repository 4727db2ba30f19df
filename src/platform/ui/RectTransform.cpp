/*
 * Turns anchors, pivot, position and size into the local x and y of a node, and maps screen points
 * back into the rectangle. Each setter first absorbs any direct move of the node, then changes its
 * value, then lays out this widget and those below. Rectangles are not stored: rect() works them
 * out from the parents at each call. The pair placed_ and placedAt_ remembers the last placement,
 * which is how a direct move is noticed.
 */
#include "platform/ui/RectTransform.h"

#include "platform/render/Camera.h"
#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"

namespace kst {
namespace {

Vec2 NodeXY(const Node* n) {
  return Vec2(n->localPosition());
}

}  // namespace

// ----- values -----

Vec2 RectTransform::anchoredPosition() const {
  const Node* n = node();
  // Adds an unabsorbed move without storing it, as the method is const: stored 10, placed at 60
  // and node now at 65 gives 15.
  return placed_ && n ? anchoredPosition_ + (NodeXY(n) - placedAt_) : anchoredPosition_;
}

Vec2 RectTransform::offsetMin() const {
  return anchoredPosition() - sizeDelta_ * pivot_;
}

Vec2 RectTransform::offsetMax() const {
  return anchoredPosition() + sizeDelta_ * (Vec2(1) - pivot_);
}

void RectTransform::SetAnchorMin(const Vec2& v) {
  Absorb();
  anchorMin_ = v;
  ApplyLayout();
}

void RectTransform::SetAnchorMax(const Vec2& v) {
  Absorb();
  anchorMax_ = v;
  ApplyLayout();
}

void RectTransform::SetPivot(const Vec2& v) {
  Absorb();
  pivot_ = v;
  ApplyLayout();
}

void RectTransform::SetAnchoredPosition(const Vec2& v) {
  // Without this, the Absorb inside PlaceNode would add an earlier direct move on top of the new
  // value.
  Absorb();
  anchoredPosition_ = v;
  ApplyLayout();
}

void RectTransform::SetSizeDelta(const Vec2& v) {
  Absorb();
  sizeDelta_ = v;
  ApplyLayout();
}

void RectTransform::SetOffsetMin(const Vec2& v) {
  // Move the lower-left corner and keep the upper-right one.
  Absorb();
  const Vec2 change = v - offsetMin();
  sizeDelta_ -= change;
  // With pivot 0.5 and a change of 10, the size shrinks by 10 and the pivot moves by 5, so the
  // upper-right corner stays put.
  anchoredPosition_ += change * (Vec2(1) - pivot_);
  ApplyLayout();
}

void RectTransform::SetOffsetMax(const Vec2& v) {
  Absorb();
  const Vec2 change = v - offsetMax();
  sizeDelta_ += change;
  anchoredPosition_ += change * pivot_;
  ApplyLayout();
}

// ----- rectangles -----

bool RectTransform::DrivenByCanvas() const {
  const Node* n = node();
  const Canvas* c = n ? n->GetComponent<Canvas>() : nullptr;
  return c && c->isRootCanvas() && c->renderMode != Canvas::RenderMode::WorldSpace;
}

RectTransform* RectTransform::ParentRect() const {
  const Node* n = node();
  return n && n->parent() ? n->parent()->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::parentRect() const {
  RectTransform* p = ParentRect();
  return p ? p->rect() : Rect{};
}

Rect RectTransform::rect() const {
  const bool driven = DrivenByCanvas();
  return RectIn(driven ? Rect{} : parentRect(), driven);
}

Rect RectTransform::RectIn(const Rect& parent, bool drivenByCanvas) const {
  const Vec2 size = drivenByCanvas ? node()->GetComponent<Canvas>()->size()
                                   : parent.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
  // The pivot is the origin: size 200 × 50 with pivot (0.5, 0) gives x from -100 to 100 and y from
  // 0 to 50.
  return {-size.x * pivot_.x, -size.y * pivot_.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference(const Rect& parent) const {
  const Vec2 lo = parent.min() + parent.size() * anchorMin_;
  const Vec2 hi = parent.min() + parent.size() * anchorMax_;
  // For a parent from -100 to 100, anchors 0.5 and 1 and pivot 0.25, lo is 0, hi is 100 and the
  // reference is 25.
  return lo + (hi - lo) * pivot_;
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  Absorb();
  const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  // Insets count inward, hence negative from a far edge: Top with inset 10, size 40 and pivot 0.5
  // gives -10 - 20 = -30, so the widget spans 10 to 50 below the edge.
  const bool farEdge = edge == Edge::Top || edge == Edge::Right;
  const float anchor = farEdge ? 1.0f : 0.0f;
  anchorMin_[axis] = anchor;
  anchorMax_[axis] = anchor;
  sizeDelta_[axis] = size;
  // The pivot lies pivot × size from the rectangle's near side.
  anchoredPosition_[axis] =
      farEdge ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
  ApplyLayout();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Absorb();
  const int i = axis == Axis::Horizontal ? 0 : 1;
  // Solves RectIn's size formula for sizeDelta: 300 wide in a parent of 400 with anchors 0 and 1
  // stores -100.
  sizeDelta_[i] = size - parentRect().size()[i] * (anchorMax_[i] - anchorMin_[i]);
  ApplyLayout();
}

std::array<Vec3, 4> RectTransform::GetLocalCorners() const {
  const Rect r = rect();
  return {Vec3(r.xMin(), r.yMin(), 0), Vec3(r.xMin(), r.yMax(), 0), Vec3(r.xMax(), r.yMax(), 0),
          Vec3(r.xMax(), r.yMin(), 0)};
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() {
  // The world transform depends on the nodes above, so they are placed before the corners are
  // converted.
  LayoutChain();
  auto corners = GetLocalCorners();
  if (Node* n = node())
    for (Vec3& c : corners) c = n->TransformPoint(c);
  return corners;
}

// ----- placing the node -----

void RectTransform::Absorb() {
  const Node* n = node();
  if (!placed_ || !n) return;
  const Vec2 now = NodeXY(n);
  anchoredPosition_ += now - placedAt_;
  // Moving the reference along keeps the same move from being counted twice.
  placedAt_ = now;
}

void RectTransform::PlaceNode() {
  if (!node()) return;
  const bool driven = DrivenByCanvas();
  PlaceNode(driven ? Rect{} : parentRect(), driven);
}

void RectTransform::PlaceNode(const Rect& parent, bool drivenByCanvas) {
  Node* n = node();
  if (!n) return;
  Absorb();
  if (drivenByCanvas) {
    Canvas* c = n->GetComponent<Canvas>();
    c->PlaceRootNode();
    // Keep the values true to the placement: no parent rectangle, so the local x, y are the
    // anchored position and the size is the size delta.
    sizeDelta_ = c->size();
    anchoredPosition_ = NodeXY(n) - AnchorReference(Rect{});
  } else {
    const Vec2 xy = AnchorReference(parent) + anchoredPosition_;
    const Vec3 p = n->localPosition();
    // Skips the write when x and y already match, and hands z through unchanged.
    if (p.x != xy.x || p.y != xy.y) n->SetLocalPosition(Vec3(xy, p.z));
  }
  placed_ = true;
  placedAt_ = NodeXY(n);
}

void RectTransform::ApplyLayout(bool recursive) {
  // Without a node, setters only store their value.
  if (!node()) return;
  const bool driven = DrivenByCanvas();
  const Rect parent = driven ? Rect{} : parentRect();
  PlaceNode(parent, driven);
  if (recursive) PlaceBelow(RectIn(parent, driven));
}

void RectTransform::PlaceBelow(const Rect& own) {
  for (auto& child : node()->children())
    if (auto* rt = child->GetComponent<RectTransform>()) {
      const bool driven = rt->DrivenByCanvas();
      rt->PlaceNode(own, driven);
      rt->PlaceBelow(rt->RectIn(own, driven));
    }
}

void RectTransform::LayoutChain() {
  std::vector<RectTransform*> chain;
  for (RectTransform* r = this; r; r = r->ParentRect()) chain.push_back(r);
  // The list was gathered upward, so walking it backward places parents before children. It ends
  // at the first parent node without a RectTransform.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->PlaceNode();
}

Canvas* RectTransform::canvas() const {
  return node() ? node()->GetComponentInParent<Canvas>() : nullptr;
}

// ----- screen points -----

bool RectTransform::ScreenPointToLocalPointInRectangle(RectTransform& rect, const Vec2& screenPoint,
                                                       const Camera* camera, Vec2& localPoint) {
  rect.LayoutChain();
  Node* n = rect.node();
  if (!n) return false;
  // Without a camera the overlay canvas's world space is the screen in pixels, seen straight
  // along +z: follow the line through the point along z (either way) to the widget's plane.
  Vec3 origin(screenPoint, 0);
  Vec3 direction = kForward;
  bool lineBothWays = true;
  if (camera) {
    const Ray ray = camera->ScreenPointToRay(screenPoint);
    origin = ray.origin;
    direction = ray.direction;
    lineBothWays = false;
  }
  const Vec3 normal = n->rotation() * kForward;
  const float along = glm::dot(direction, normal);
  if (std::abs(along) < 1e-6f) return false;  // unit vectors: edge-on within rounding
  // Signed distance along the line to the plane. Without a camera, an unrotated widget at z = -5
  // gives t = -5, which still counts as a hit; with a camera a negative t lies behind it.
  const float t = glm::dot(n->position() - origin, normal) / along;
  if (t < 0 && !lineBothWays) return false;
  localPoint = Vec2(n->InverseTransformPoint(origin + direction * t));
  return true;
}

bool RectTransform::RectangleContainsScreenPoint(RectTransform& rect, const Vec2& screenPoint,
                                                 const Camera* camera) {
  Vec2 local;
  // The point is set only on success, so the containment test must come second.
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) &&
         rect.rect().Contains(local);
}

// ----- lifecycle and fields -----

void RectTransform::OnEnable() {
  // Places this node alone; widgets below are not laid out from here.
  PlaceNode();
}

void RectTransform::Fields(FieldVisitor& v) {
  // Absorbing first lets the visitor see direct moves and keeps them from shifting a position it
  // writes. Written values reach the node at the next layout.
  Absorb();
  Visit(v, "anchorMin", anchorMin_);
  Visit(v, "anchorMax", anchorMax_);
  Visit(v, "pivot", pivot_);
  Visit(v, "anchoredPosition", anchoredPosition_);
  Visit(v, "sizeDelta", sizeDelta_);
}

}  // namespace kst
