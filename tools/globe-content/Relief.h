#pragma once

#include "Raster.h"

namespace kst {

// Relief from an equirectangular elevation raster (metres): surface normals for normal maps and
// hill shading. Slopes are measured on the sphere (a pixel spans cos(latitude) as much ground
// east–west as north–south) and exaggerated, since at globe scale real slopes are too gentle to
// see.
class Relief {
 public:
  // Tangent-space normal map, 3 channels: x east (+u), y north (+v), z out of the surface,
  // stored as (n + 1) / 2. `exaggeration` multiplies the slopes.
  static Raster NormalMap(const Raster& metres, float exaggeration);

  // Shading factor per pixel: 1 on flat ground, brighter on slopes facing the light (from the
  // north-west, 45° high), darker away from it; `strength` 0 gives 1 everywhere.
  static Raster Hillshade(const Raster& metres, float exaggeration, float strength);

 private:
  // Exaggerated slopes dh/d(east) and dh/d(north) of one pixel.
  static void Slopes(const Raster& metres, int x, int y, float exaggeration, float& east,
                     float& north);
};

}  // namespace kst
