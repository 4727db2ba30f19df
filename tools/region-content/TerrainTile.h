#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bundle/MeshData.h"
#include "tools/globe-content/ColorRamp.h"
#include "tools/globe-content/Raster.h"

namespace kst {

// One 1° × 1° tile of a region, cut from the elevation mosaic (30 samples per degree): its
// heights on a (30 + 1)² grid from the south-west corner, the meshes of its levels of detail and
// its pictures. Mesh space is the tile node's: x from +5 (west edge) to −5 (east edge), z from +5
// (south edge) to −5 (north edge), y the height in tile units (10 units per degree of latitude,
// so one unit is about 11.1 km), sea floor and land below sea level under y = 0 (the data
// does not tell them apart).
class TerrainTile {
 public:
  static constexpr int kSamples = 30;  // per degree: what the elevation data carries
  static constexpr float kMetresPerUnit = 11132.0f;

  TerrainTile(const Raster& elevation, int lat, int lon);

  int lat() const { return lat_; }
  int lon() const { return lon_; }
  // Metres at grid point (i east, j north), 0 ≤ i, j ≤ kSamples; negative below sea level.
  float Metres(int i, int j) const { return metres_[j * (kSamples + 1) + i]; }
  float MinMetres() const;
  float MaxMetres() const;
  // Whether any of the tile lies above sea level.
  bool HasLand() const { return MaxMetres() > 0; }

  // A mesh over every `step`-th grid point (step divides kSamples), with uv (u east, v north),
  // normals from the heights and tangents pointing east.
  MeshData Mesh(int step) const;

  // The terrain picture (size × size, rows from the north): the elevation colour ramp with
  // relief shading from the north-west.
  Raster Texture(const ColorRamp& ramp, int size) const;
  // The tangent-space normal map of the same heights (x east, y north), stored as (n + 1) / 2.
  Raster NormalMap(int size) const;

 private:
  // Bilinear height at fractions (fx east, fy north) of the tile, metres.
  float At(float fx, float fy) const;
  // Exaggerated slope dh/dground east and north at fractions of the tile.
  void Slopes(float fx, float fy, float exaggeration, float& east, float& north) const;

  int lat_, lon_;
  std::vector<float> metres_;
};

}  // namespace kst
