#pragma once

#include "platform/math/EngineMath.h"
#include "platform/scene/Component.h"

namespace kst {

// Lays its children out in equal cells, top to bottom and then in the next column to the right,
// with as many cells to a column as the screen's height leaves room for (less `marginY`, the
// screen pixels kept free): one column on a tall enough screen, a grid of two or more columns on
// a low one, every cell at full size. The widget takes the size of the cells it holds; the
// children keep their order.
class ColumnFlowLayout final : public Component {
  KST_COMPONENT(ColumnFlowLayout)
 public:
  Vec2 cellSize{50, 50};
  float spacing = 10;
  float marginY = 0;

  void Update() override;
  void Fields(FieldVisitor& v) override;

 private:
  int rows_ = 0;
  size_t laidOut_ = 0;
};

}  // namespace kst
