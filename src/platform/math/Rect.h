#pragma once

#include "platform/math/EngineMath.h"

namespace kst {

// An axis-aligned rectangle given by its lower-left corner and its size (y grows upward, as in
// layout rectangles and screen points).
struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  static Rect FromMinMax(const Vec2& min, const Vec2& max) {
    return {min.x, min.y, max.x - min.x, max.y - min.y};
  }

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Lower edges belong to the rectangle, upper edges do not.
  bool Contains(const Vec2& p) const {
    return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax();
  }
  bool operator==(const Rect& o) const = default;
};

}  // namespace kst
