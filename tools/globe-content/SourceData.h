#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "ColorRamp.h"
#include "Raster.h"
#include "TopoJson.h"

namespace kst {

// The real data the globe is made from, read from the content build's package cache
// (scripts/content.sh fetches it) and the authored ramps below content/globe.
struct SourceData {
  Raster blueMarble;                // day surface, 2700 × 1350 RGB
  Raster cityLights;                // night lights, 2700 × 1350 RGB (land tinted blue-grey)
  Raster clouds;                    // cloud cover, 1024 × 512 grey
  Raster elevation;                 // metres with sea depths, 10800 × 5400
  Raster milkyWay;                  // 2048 × 1024 RGBA, J2000 equatorial
  std::filesystem::path starsFile;  // Marble's star catalogue
  TopoJson land50m, land10m, countries50m, countries10m;
  ColorRamp asterRamp, seaFloorRamp;

  // Relative paths of the source files inside the cache (for the notice and error texts).
  static constexpr const char* kMarble = "deb/marble-qt-data/usr/share/marble/data";
  static constexpr const char* kClouds =
      "deb/openuniverse-common/usr/share/openuniverse/textures/clouds.jpg";
  static constexpr const char* kMilkyWay =
      "deb/stellarium-data/usr/share/stellarium/textures/milkyway.png";
  static constexpr const char* kWorldAtlas = "npm/node_modules/world-atlas";

  static std::optional<SourceData> Load(const std::filesystem::path& cache,
                                        const std::filesystem::path& authored, std::string& error);

  const TopoJson& Land(std::string_view scale) const { return scale == "10m" ? land10m : land50m; }
  const TopoJson& Countries(std::string_view scale) const {
    return scale == "10m" ? countries10m : countries50m;
  }
};

}  // namespace kst
