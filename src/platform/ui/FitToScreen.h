#pragma once

#include "platform/scene/Component.h"

namespace kst {

// Shrinks its widget evenly (about its pivot) while it is taller or wider than the screen leaves
// room for, so that a panel laid out for a large window stays whole and usable in a small one;
// at full size where it fits. `marginY` and `marginX` are the screen pixels kept free (for the bar
// above a panel, for instance). `minScale` is the least it shrinks to, so that a widget whose
// text must stay readable (a legend) keeps a usable size on a very low screen. With `resize`, the
// widget keeps its scale and gets lower instead (its height from the scene layout at most, that
// height × `minScale` at least): for a widget that lays out its content by its height, whose
// text then keeps its size.
class FitToScreen final : public Component {
  KST_COMPONENT(FitToScreen)
 public:
  float marginX = 0;
  float marginY = 0;
  float minScale = 0.1f;
  bool resize = false;

  void Update() override;
  void Fields(FieldVisitor& v) override;

 private:
  void Resize();
  float fullHeight_ = -1;  // the layout's height, taken the first time it resizes
};

}  // namespace kst
