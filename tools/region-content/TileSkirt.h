#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/bundle/MeshData.h"

namespace kst {

// Skirts along the four edges of a tile mesh: walls hanging from each edge, outward-facing, down
// to a straight foot below the tile's lowest sample. Neighbouring tiles share their edges at every
// level, so the walls only close what float rounding might leave between them, and hide the space
// under a tile at the region's border, where no neighbour follows. A wall takes the edge's own
// vertices and adds the two corners of its foot: its faces are thin fans, out of sight below the
// neighbour's surface.
class TileSkirt {
 public:
  // Below the tile's lowest point by this much, in tile units.
  static constexpr float kMargin = 0.01f;

  // The vertex indices along the south, north, west and east edge, each from its west (south)
  // corner.
  using Edges = std::array<std::vector<std::uint32_t>, 4>;

  // Adds the walls below `edges` of `mesh`; `lowest` is the tile's lowest height in tile units.
  static void Add(MeshData& mesh, float lowest, const Edges& edges);
};

}  // namespace kst
