#pragma once

#include "platform/bundle/MeshData.h"

namespace kst {

// Skirts along the four edges of a tile mesh: walls hanging from each edge, outward-facing, down
// to below the tile's lowest point (of all its samples, not only the mesh's: a coarse level's
// neighbour at a finer level has edge samples that the coarse level skips). Neighbouring tiles
// drawn at different levels of detail (or a detailed tile beside a coarse one) meet along edges
// whose heights differ between the samples, which would leave slits to see through; each tile's
// skirt closes them, in the flat view and bent onto the sphere alike. The walls' vertices are their
// own (the edge's duplicated), so the surface's normals, worked out anew on the sphere, are not
// bent by the walls.
class TileSkirt {
 public:
  // Below the tile's lowest point by this much, in tile units.
  static constexpr float kMargin = 0.01f;

  // Adds the skirt to a mesh laid out as TerrainTile lays it: (n + 1)² vertices, row by row from
  // the south, each row from the west; `lowest` is the tile's lowest height in tile units. Other
  // meshes are left as they are (false).
  static bool Add(MeshData& mesh, float lowest);
};

}  // namespace kst
