#pragma once

#include "platform/math/EngineMath.h"
#include "platform/scene/Component.h"

namespace kst {

// A drop shadow under the graphic on the same node: the graphic drawn again in effectColor,
// moved by effectDistance (canvas units, x right, y up) and behind it. On while enabled.
class Shadow final : public Component {
  KST_COMPONENT(Shadow)
 public:
  Vec4 effectColor{0, 0, 0, 0.5f};
  Vec2 effectDistance{1, -1};
  bool useGraphicAlpha = true;  // multiply effectColor's alpha by the graphic's

  void Fields(FieldVisitor& v) override;
};

}  // namespace kst
