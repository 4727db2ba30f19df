#pragma once

#include "platform/math/EngineMath.h"
#include "platform/math/Ray.h"

namespace kst {

// An axis-aligned box given by its centre and half size.
struct Bounds {
  Vec3 center{0};
  Vec3 extents{0};

  static Bounds FromMinMax(const Vec3& min, const Vec3& max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }

  void Encapsulate(const Vec3& p);
  void Encapsulate(const Bounds& b);
  bool Contains(const Vec3& p) const;
  // Distance along the ray to where it enters the box (0 when the origin is inside); false when
  // the ray misses it.
  bool IntersectRay(const Ray& ray, float& distance) const;
  // The box around this box's eight corners carried through `m`.
  Bounds Transformed(const Mat4& m) const;
};

}  // namespace kst
