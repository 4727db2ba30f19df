#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/globe-content/ColorRamp.h"
#include "tools/globe-content/Raster.h"

namespace kst {

// One 1° × 1° tile of a region, cut from the elevation mosaic (30 samples per degree): its
// heights on a (30 + 1)² grid from the south-west corner and its pictures (its meshes are
// TileSurface's). Mesh space is the tile node's: x from +5 (west edge) to −5 (east edge), z from
// +5 (south edge) to −5 (north edge), y the height in tile units (10 units per degree of
// latitude, so one unit is about 11.1 km), sea floor and land below sea level under y = 0 (the
// data does not tell them apart).
class TerrainTile {
 public:
  static constexpr int kSamples = 30;  // per degree: what the elevation data carries
  static constexpr float kMetresPerUnit = 11132.0f;
  // How many of the neighbours' samples the tile keeps beyond each edge, so that slopes along
  // its edges are the same as its neighbours' there.
  static constexpr int kRing = 6;

  TerrainTile(const Raster& elevation, int lat, int lon);

  int lat() const { return lat_; }
  int lon() const { return lon_; }
  // Metres at grid point (i east, j north), 0 ≤ i, j ≤ kSamples (and up to kRing beyond, from
  // the neighbouring tiles); negative below sea level.
  float Metres(int i, int j) const { return metres_[(j + kRing) * kRow + i + kRing]; }
  float MinMetres() const;
  float MaxMetres() const;
  // Whether any of the tile lies above sea level.
  bool HasLand() const { return MaxMetres() > 0; }

  // Where a picture's pixels lie: side by side over the tile (a piece of a larger picture), or
  // with the first and last row and column on the tile's edges, so that a tile's own picture
  // shows the same colours along an edge as its neighbour's (see TexelUv).
  enum class Pixels { kCovering, kOnEdges };

  // The terrain picture (size × size, rows from the north): the elevation colour ramp with
  // relief shading from the north-west.
  Raster Texture(const ColorRamp& ramp, int size, Pixels pixels = Pixels::kCovering) const;
  // The tangent-space normal map of the same heights (x east, y north), stored as (n + 1) / 2.
  // With `smoothSpan` (at most kRing), only the relief finer than the slope over that many
  // samples each way, which the meshes' normals carry (TileNormals): the map adds the detail
  // to the surface's light without counting its slope twice.
  Raster NormalMap(int size, Pixels pixels = Pixels::kCovering, int smoothSpan = 0) const;
  // The texture coordinate of the tile's fraction `f` in a picture of `size` pixels laid out
  // kOnEdges (pixel centres from half a pixel to size − half a pixel).
  static float TexelUv(float f, int size) { return (0.5f + f * (size - 1)) / size; }

 private:
  // Bilinear height at fractions (fx east, fy north) of the tile, metres.
  float At(float fx, float fy) const;
  // Exaggerated slope dh/dground east and north at fractions of the tile, over `span` samples
  // each way.
  void Slopes(float fx, float fy, float exaggeration, float& east, float& north,
              int span = 1) const;

  static constexpr int kRow = kSamples + 1 + 2 * kRing;

  int lat_, lon_;
  std::vector<float> metres_;
};

}  // namespace kst
