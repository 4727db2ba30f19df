#pragma once

#include "platform/math/EngineMath.h"
#include "platform/scene/Component.h"

namespace kst {

// A light source. A directional light shines along its node's forward axis from infinitely far
// away; a point light shines from its node's position up to `range`; a spot light along the
// forward axis within `spotAngle`.
class Light final : public Component {
  KST_COMPONENT(Light)
 public:
  enum class Type { Directional, Point, Spot };
  enum class Shadows { None, Hard, Soft };

  Type type = Type::Directional;
  Vec4 color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;  // degrees, full cone
  Shadows shadows = Shadows::None;
  float shadowStrength = 1;
  int cullingMask = -1;  // bit i: lights render layer i

  void Fields(FieldVisitor& v) override;
};

}  // namespace kst
