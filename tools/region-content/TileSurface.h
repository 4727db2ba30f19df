#pragma once

#include "platform/bundle/MeshData.h"
#include "tools/region-content/TerrainTile.h"
#include "tools/region-content/TileNormals.h"

namespace kst {

// The mesh of one level of detail of a tile: the grid of every `step`-th sample inside, and along
// the four edges every sample, joined to the inner grid by strips. Each level of every tile thus
// carries the same edge (the data's own heights, a summit on an edge included), so that
// neighbouring tiles at any two levels — or a detailed tile beside a coarse one — meet without a
// step or a slit. Skirts hang from the edges to below the tile's lowest sample (see TileSkirt).
//
// Mesh space as TerrainTile's: x from +5 (west edge) to −5 (east edge), z from +5 (south edge) to
// −5 (north edge), y the height in tile units; uv (u east, v north) over the tile, normals from
// `normals`, tangents pointing east.
class TileSurface {
 public:
  // `step` divides TerrainTile::kSamples. With `picturePixels`, the uv address a picture of that
  // many pixels laid out TerrainTile::Pixels::kOnEdges; without, they run from 0 to 1.
  static MeshData Build(const TerrainTile& tile, const TileNormals& normals, int step,
                        int picturePixels = 0);
};

}  // namespace kst
