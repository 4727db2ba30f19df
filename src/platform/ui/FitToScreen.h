#pragma once

#include "platform/scene/Component.h"

namespace kst {

// Shrinks its widget evenly (about its pivot) while it is taller or wider than the screen leaves
// room for, so that a panel laid out for a large window stays whole and usable in a small one;
// at full size where it fits. `marginY` and `marginX` are the screen pixels kept free (for the bar
// above a panel, for instance).
class FitToScreen final : public Component {
  KST_COMPONENT(FitToScreen)
 public:
  float marginX = 0;
  float marginY = 0;

  void Update() override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace kst
