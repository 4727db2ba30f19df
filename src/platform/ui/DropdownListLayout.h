#pragma once

#include <vector>

#include "platform/math/Rect.h"

namespace kst {

class Dropdown;

// Where the open list of a drop-down lies: one row per option, each as high as the drop-down
// itself, right below it, in the drop-down's local space. The renderer draws the rows there and
// input routing hits them there.
class DropdownListLayout {
 public:
  static std::vector<Rect> Rows(const Dropdown& dropdown, const Rect& dropdownRect);
  // The row under a point of the drop-down's local space, or -1.
  static int RowAt(const Dropdown& dropdown, const Rect& dropdownRect, const Vec2& localPoint);
  // The text inset of a row, in canvas units.
  static constexpr float kPadding = 10;
};

}  // namespace kst
