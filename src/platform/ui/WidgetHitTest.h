#pragma once

#include <vector>

#include "platform/math/EngineMath.h"

namespace kst {

class Canvas;
class Graphic;
class Selectable;

struct WidgetHit {
  Graphic* graphic = nullptr;
  // The nearest selectable on the graphic's node or above it within its canvas (enabled, active;
  // interactable or not), or null.
  Selectable* selectable = nullptr;
  Canvas* canvas = nullptr;  // the root canvas
  Vec2 localPoint{0};        // the point in the graphic's rectangle space
};

// Finds the widgets under a screen point (pixels, origin lower-left) for input routing. Hits are
// graphics with raycastTarget that are enabled and active, on enabled root canvases, whose
// rectangles contain the point (seen through the canvas's event camera).
//
// Order, top-most first: overlay canvases above the others; then larger sortingOrder; among
// camera and world canvases of equal order the nearer one; within a canvas the later graphic in
// hierarchy order (drawn last).
class WidgetHitTest {
 public:
  static std::vector<WidgetHit> RaycastAll(const Vec2& screenPoint);
  // The widget a pointer action at this point reaches: the selectable of the top-most hit when
  // it is interactable. A top-most graphic without one, or with a disabled one, blocks what lies
  // behind it (null).
  static Selectable* TopSelectable(const Vec2& screenPoint);
};

}  // namespace kst
