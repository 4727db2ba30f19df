#pragma once

#include "platform/scene/Component.h"

namespace kst {

// The symbol on the view-kind display (DisplayAppLevel, the label's parent): the globe, the flat
// map or the 3D map, after the picture that the commands, the scene loader and the tile manager
// give that display (SpriteLevelGlobe, SpriteLevel2DMap, SpriteLevel3DMap).
class ViewKindSymbol final : public Component {
  KST_COMPONENT(ViewKindSymbol)
 public:
  void Update() override;
};

}  // namespace kst
