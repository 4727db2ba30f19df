#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "Raster.h"

namespace kst {

// The elevation model with sea depths, in metres: the greyscale tiles of the "srtm" map theme of
// the Marble map data (level 3: 8 rows × 16 columns of 675 × 675 tiles, 30 pixels per degree).
class Elevation {
 public:
  // Grey value (0–255) of a tile pixel to metres: piecewise linear through the theme's legend.
  static float GreyToMetres(float grey);

  // Reads level 3 below `srtmDir` (…/maps/earth/srtm) into one 10800 × 5400 raster of metres.
  static std::optional<Raster> LoadMosaic(const std::filesystem::path& srtmDir, std::string& error);
};

}  // namespace kst
