#pragma once

#include "platform/math/EngineMath.h"

namespace kst {

class MeshCollider;

// Where a ray met a collider. The normal is the hit triangle's face normal in world space;
// textureCoord interpolates the mesh's first texture coordinates there (0 without any).
struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  MeshCollider* collider = nullptr;
  int triangleIndex = -1;  // over all sub-meshes, in sub-mesh order
  Vec3 barycentricCoordinate{0};
  Vec2 textureCoord{0};
};

}  // namespace kst
