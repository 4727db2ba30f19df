/*
 * Derives the rows from the drop-down's own rectangle; RowAt tests the rectangles that Rows
 * returns, so hits match the drawn positions.
 */
#include "platform/ui/DropdownListLayout.h"

#include "platform/ui/Dropdown.h"

namespace kst {

std::vector<Rect> DropdownListLayout::Rows(const Dropdown& dropdown, const Rect& r) {
  std::vector<Rect> rows;
  rows.reserve(dropdown.options.size());
  // Row 0 starts one full height down: y = 0 and height 30 give rows at -30, -60, -90.
  for (size_t i = 0; i < dropdown.options.size(); ++i)
    rows.push_back({r.x, r.y - r.height * static_cast<float>(i + 1), r.width, r.height});
  return rows;
}

int DropdownListLayout::RowAt(const Dropdown& dropdown, const Rect& r, const Vec2& p) {
  const std::vector<Rect> rows = Rows(dropdown, r);
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Contains(p)) return static_cast<int>(i);
  return -1;
}

}  // namespace kst
