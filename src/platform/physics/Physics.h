#pragma once

#include <limits>
#include <vector>

#include "platform/math/Ray.h"
#include "platform/physics/RaycastHit.h"

namespace kst {

class MeshCollider;

// Ray casts against every enabled collider on an active node. A layer mask has bit i set for
// each render layer i that is hit.
class Physics {
 public:
  static constexpr int kIgnoreRaycastLayer = 2;
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
  static constexpr int kAllLayers = -1;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The nearest hit within maxDistance; false (hit untouched) when there is none.
  static bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers);
  // The nearest hit on each collider, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                            int layerMask = kDefaultRaycastLayers);

  // Whether render layer `layer` (0–31) has its bit set in `mask`.
  static bool InMask(int mask, int layer) {
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u);
  }

  // Whether rays hit triangles from behind (default: no).
  static bool queriesHitBackfaces();
  static void SetQueriesHitBackfaces(bool hit);

  // Kept up to date by MeshCollider as it is enabled and disabled.
  static void Register(MeshCollider* collider);
  static void Unregister(MeshCollider* collider);
};

}  // namespace kst
