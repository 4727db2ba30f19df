#pragma once

#include <vector>

#include "Raster.h"
#include "TopoJson.h"

namespace kst {

// Draws vector geography onto equirectangular rasters (180° W at the left edge, 90° N at the
// top) with anti-aliased edges, so that coastlines and borders stay crisp at every resolution.
class MapRasterizer {
 public:
  // Coverage (0–1) of the area inside the rings, even-odd (holes such as the Caspian Sea stay
  // outside). Each pixel row is sampled by four sub-rows; along a row coverage is exact.
  static Raster FillCoverage(const std::vector<GeoLine>& rings, int width, int height);

  // Blends `color` (RGB, 0–1) along the lines into the 3-channel raster, `widthPx` wide (in
  // pixels), at `opacity`. A line segment that jumps across the date line is not drawn.
  static void DrawLines(Raster& image, const std::vector<GeoLine>& lines, float widthPx,
                        const float color[3], float opacity);
};

}  // namespace kst
