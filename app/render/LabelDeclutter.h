#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/math/EngineMath.h"

namespace kst {

class Canvas;

// Screen-space decluttering of the globe's labels at draw time: where two labels overlap on the
// screen, the one of lower rank is not drawn. The rank is the marker's priority, then its
// population (larger first); of equals the earlier label stays. Only what is drawn changes: the
// scene, the markers and their active states stay as they are.
class LabelDeclutter {
 public:
  struct Label {
    Vec2 min, max;  // the label's box on the screen (any fixed 2D frame, here clip space)
    int priority = 0;
    int population = 0;
  };

  // For each label whether it is drawn: every label overlapping a label of higher rank that is
  // drawn is not. Labels are taken in rank order and kept where they overlap none kept before.
  static std::vector<bool> Drawn(const std::vector<Label>& labels);
  // The rank of a canvas seen from `eye` (its box left empty): the label canvas of a city or
  // place marker on the side of the globe that faces the eye. Other canvases (interface, signs,
  // disasters, region entries, labels that the globe hides) take no part.
  static std::optional<Label> RankOf(const Canvas& canvas, const Vec3& eye);
};

}  // namespace kst
