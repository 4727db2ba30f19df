#pragma once

#include <array>

#include "platform/math/EngineMath.h"
#include "platform/math/Rect.h"
#include "platform/scene/Component.h"

namespace kst {

class Camera;
class Canvas;

// The layout rectangle of a widget node, placed relative to the rectangle of its parent node.
//
// The anchors (anchorMin, anchorMax; fractions of the parent rectangle) mark the anchor
// rectangle in the parent. The widget's size is the anchor rectangle's size plus sizeDelta; its
// pivot (fractions of its own rectangle) sits at anchoredPosition from the point of the anchor
// rectangle at the same fractions. offsetMin / offsetMax are the distances of the lower-left and
// upper-right corners from those of the anchor rectangle. rect() is the widget's rectangle in its
// own local space, so (0, 0) is the pivot.
//
// The parent rectangle is the parent node's RectTransform rectangle. A node whose parent has no
// RectTransform has an empty parent rectangle at its parent's origin, so its size is sizeDelta and
// its local x and y are anchoredPosition. The root of a screen-space canvas is laid out by its
// Canvas: it covers the screen (or its camera's target) in canvas units.
//
// Placement of the node: the RectTransform writes the node's local x and y (z is left alone)
// whenever a layout value changes, for itself and every RectTransform below it. Code may also
// move the node directly: such a move is taken into anchoredPosition the next time the
// RectTransform is read or laid out, so the two never disagree.
class RectTransform final : public Component {
  KST_COMPONENT(RectTransform)
 public:
  enum class Edge { Left, Right, Top, Bottom };
  enum class Axis { Horizontal, Vertical };

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const;
  Vec2 sizeDelta() const { return sizeDelta_; }
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void SetAnchorMin(const Vec2& v);
  void SetAnchorMax(const Vec2& v);
  // Each setter keeps the other values as they are (a new pivot may thus move the rectangle).
  void SetPivot(const Vec2& v);
  void SetAnchoredPosition(const Vec2& v);
  void SetSizeDelta(const Vec2& v);
  void SetOffsetMin(const Vec2& v);
  void SetOffsetMax(const Vec2& v);

  // This widget's rectangle in its local space.
  Rect rect() const;
  // The rectangle it is laid out in, in the parent node's local space.
  Rect parentRect() const;

  // Anchors the widget to one edge of the parent: both anchors on that edge along its axis,
  // `size` long along that axis, `inset` away from the edge.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  // Makes the widget `size` long along `axis`, keeping its anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // Corners lower-left, upper-left, upper-right, lower-right, in local or world space.
  std::array<Vec3, 4> GetLocalCorners() const;
  std::array<Vec3, 4> GetWorldCorners();

  // Writes the node placement of this widget and, when `recursive`, of every RectTransform
  // below it. Runs by itself on every change; call it after changing nodes by other means.
  void ApplyLayout(bool recursive = true);

  // The canvas the widget belongs to (the nearest one on its node or above), or null.
  Canvas* canvas() const;

  // Turns a screen point (pixels, origin lower-left) into the widget's local space (x, y). With
  // a camera the point is the camera ray's hit on the widget's plane (screen-space-camera and
  // world canvases); without one the screen is the plane of an overlay canvas. False when the
  // ray runs along the plane or meets it behind the camera.
  static bool ScreenPointToLocalPointInRectangle(RectTransform& rect, const Vec2& screenPoint,
                                                 const Camera* camera, Vec2& localPoint);
  static bool RectangleContainsScreenPoint(RectTransform& rect, const Vec2& screenPoint,
                                           const Camera* camera);

  void OnEnable() override;
  void Fields(FieldVisitor& v) override;

 private:
  bool DrivenByCanvas() const;
  RectTransform* ParentRect() const;
  Vec2 AnchorReference(const Rect& parent) const;
  // Takes a direct move of the node into anchoredPosition_.
  void Absorb();
  // The rectangle inside a parent of that rectangle (ignored when the canvas drives the size).
  Rect RectIn(const Rect& parent, bool drivenByCanvas) const;
  void PlaceNode();
  void PlaceNode(const Rect& parent, bool drivenByCanvas);
  // Places every RectTransform below this one, whose rectangle is `own`: each parent's
  // rectangle is worked out once on the way down.
  void PlaceBelow(const Rect& own);
  // Places the chain of RectTransforms from the top down to this one.
  void LayoutChain();

  Vec2 anchorMin_{0.5f};
  Vec2 anchorMax_{0.5f};
  Vec2 pivot_{0.5f};
  Vec2 anchoredPosition_{0};
  Vec2 sizeDelta_{100};
  bool placed_ = false;  // the node's x, y were last written by this component...
  Vec2 placedAt_{0};     // ...with these values
};

}  // namespace kst
