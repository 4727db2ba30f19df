/*
 * Arranges the child rectangles in a grid filled column by column. Update derives the row count
 * from the screen height, and goes on to size the widget and place the cells only when that count
 * or the number of cells has changed.
 */
#include "platform/ui/ColumnFlowLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/Screen.h"
#include "platform/scene/Node.h"
#include "platform/ui/RectTransform.h"

namespace kst {

void ColumnFlowLayout::Update() {
  auto* own = GetComponent<RectTransform>();
  if (!own) return;
  std::vector<RectTransform*> cells;
  for (const auto& child : node()->children())
    if (auto* rect = child->GetComponent<RectTransform>()) cells.push_back(rect);
  if (cells.empty()) return;
  const float room = static_cast<float>(Screen::height()) - marginY;
  // Each cell but the last is followed by a gap, so one extra spacing in the room lets every row
  // cost height plus spacing: room 290, height 50 and spacing 10 give 300 / 60 = 5 rows.
  const int fit = static_cast<int>(std::floor((room + spacing) / (cellSize.y + spacing)));
  const int rows = std::clamp(fit, 1, static_cast<int>(cells.size()));
  if (rows == rows_ && cells.size() == laidOut_) return;
  rows_ = rows;
  laidOut_ = cells.size();

  // Rounds up, so 7 cells in 3 rows take 3 columns. The clamp above keeps rows at 1 or more.
  const int columns = (static_cast<int>(cells.size()) + rows - 1) / rows;
  const Vec2 size(columns * cellSize.x + (columns - 1) * spacing,
                  rows * cellSize.y + (rows - 1) * spacing);
  own->SetSizeDelta(size);
  for (size_t i = 0; i < cells.size(); ++i) {
    const int column = static_cast<int>(i) / rows;
    const int row = static_cast<int>(i) % rows;
    RectTransform& cell = *cells[i];
    cell.SetAnchorMin(Vec2(0.5f));
    cell.SetAnchorMax(Vec2(0.5f));
    cell.SetPivot(Vec2(0.5f));
    cell.SetSizeDelta(cellSize);
    // Offsets run from the widget's centre to each cell's centre, starting at the top left.
    cell.SetAnchoredPosition({-size.x / 2 + cellSize.x / 2 + column * (cellSize.x + spacing),
                              size.y / 2 - cellSize.y / 2 - row * (cellSize.y + spacing)});
  }
}

void ColumnFlowLayout::Fields(FieldVisitor& v) {
  Visit(v, "cellSize", cellSize);
  Visit(v, "spacing", spacing);
  Visit(v, "marginY", marginY);
}

}  // namespace kst
