#pragma once

#include "platform/bundle/MeshData.h"

namespace kst {

// Rounds a mesh's numbers to fixed steps far finer than anything the elevation data tells apart,
// so that the low bits of the floats carry no noise and the bundles compress to about two thirds.
// Equal numbers stay equal, so neighbouring tiles still meet exactly along their edges.
class MeshRounding {
 public:
  // The step of each quantity in its own units; 0 keeps it as it is.
  struct Steps {
    float x, y, z;  // positions, tile units
    float normal;   // normal components
    float tangent;  // tangent direction components (w, the handedness, is ±1)
  };

  // Flat tiles: heights to 2⁻¹⁵ units (0.34 m); x and z lie on the tile's grid already and its
  // edges at ±5 exactly. Normals to 2⁻¹² (a few thousandths of a degree).
  static constexpr Steps kFlat{0, 1.0f / 32768, 0, 1.0f / 4096, 0};
  // Tiles bent onto the sphere (radius 40 units, 0.7 units a degree): every coordinate to 2⁻¹⁷
  // units (about 1.2 m on the ground).
  static constexpr Steps kCurved{1.0f / 131072, 1.0f / 131072, 1.0f / 131072, 1.0f / 4096,
                                 1.0f / 4096};

  static void Apply(MeshData& mesh, const Steps& steps);
};

}  // namespace kst
