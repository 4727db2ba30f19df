#pragma once

#include "platform/scene/Component.h"

namespace kst {

// The symbol on the view-kind display (DisplayAppLevel, the label's parent): the globe or the
// flat map, after the picture that the commands and the scene loader give that display
// (SpriteLevelGlobe, SpriteLevel2DMap).
class ViewKindSymbol final : public Component {
  KST_COMPONENT(ViewKindSymbol)
 public:
  void Update() override;
};

}  // namespace kst
