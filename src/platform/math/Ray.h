#pragma once

#include "platform/math/EngineMath.h"

namespace kst {

// A half line: origin and unit direction (normalised on construction).
struct Ray {
  Ray() = default;
  Ray(const Vec3& origin, const Vec3& direction)
      : origin(origin), direction(SafeNormalize(direction)) {}

  Vec3 GetPoint(float distance) const { return origin + direction * distance; }

  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
};

}  // namespace kst
