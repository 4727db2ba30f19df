#pragma once

#include <vector>

#include "platform/math/EngineMath.h"
#include "tools/region-content/TerrainTile.h"

namespace kst {

// The normals every mesh of a tile takes, at every level of detail alike: the terrain's slope
// over `span` samples each way (at most TerrainTile::kRing), its neighbours' samples included
// along the edges. One smooth field for all levels and both sides of every edge, so that neither
// a tile's levels nor neighbouring tiles differ in their light where they meet; the normal maps
// carry the finer relief (TerrainTile::NormalMap with the same span).
class TileNormals {
 public:
  TileNormals(const TerrainTile& tile, int span);

  // The normal at grid point (i east, j north), 0 ≤ i, j ≤ kSamples, in mesh space (x west, y up,
  // z south), before any height factor.
  Vec3 At(int i, int j) const { return normals_[j * kGrid + i]; }

 private:
  static constexpr int kGrid = TerrainTile::kSamples + 1;
  std::vector<Vec3> normals_;
};

}  // namespace kst
