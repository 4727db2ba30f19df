#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "Raster.h"

namespace kst {

// The star background: an equirectangular picture of the sky in J2000 equatorial coordinates,
// declination +90° at the top row, right ascension growing to the left (the sky as seen from
// inside): column u (0–1) holds right ascension 360° · (0.5 − u), so 0h is the middle column.
// The stars of Marble's catalogue are drawn as small discs by magnitude and colour over the
// Milky Way picture.
class SkyMap {
 public:
  static std::optional<Raster> Make(const std::filesystem::path& starsFile, const Raster& milkyWay,
                                    int width, std::string& error);

  // Column (0–1) of a right ascension, and right ascension of the Milky Way picture's column.
  static double ColumnOfRightAscension(double raDeg);
  static double MilkyWayColumn(double raDeg);
};

}  // namespace kst
