#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/bundle/AssetBundleManifest.h"
#include "tools/globe-content/ColorRamp.h"
#include "tools/globe-content/Raster.h"
#include "tools/region-content/RegionPlaces.h"
#include "tools/region-content/RegionTable.h"

namespace kst {

// Writes one region's content into the output folder: a bundle per land tile ("tile_" + the
// tile name in lower case, holding the detailed model with four levels of detail, its picture and
// normal map) and the region's bundle ("loader_" + the region name in lower case, holding the
// scene "LOWRES_" + the region name with the coarse tiles, the camera, the light, the tile
// manager and its marker groups, with a sleeping group of place labels per tile below
// "StaticMarkers/TilePlaces"). Also the region's picture for the region panel.
class RegionWriter {
 public:
  struct Summary {
    std::string region;
    int tiles = 0;
    // South-west corners (lat, lon) of the region's land tiles, whose bundles WriteTile makes.
    std::vector<std::pair<int, int>> corners;
    float minMetres = 0, maxMetres = 0;
    int places = 0;  // place labels in the region's scene
    std::vector<AssetBundleManifest::Entry> bundles;
  };

  // `places` (may be null: no labels) gives each region its place labels.
  RegionWriter(const Raster& elevation, const ColorRamp& ramp, std::filesystem::path bundleDir,
               std::filesystem::path pictureDir, const RegionPlaces* places = nullptr)
      : elevation_(elevation),
        ramp_(ramp),
        bundleDir_(std::move(bundleDir)),
        pictureDir_(std::move(pictureDir)),
        places_(places) {}

  // The region's bundle and picture. Nothing written and false, with the reason, when a file
  // cannot be written.
  bool Write(const RegionBox& region, int pictureIndex, Summary& summary, std::string& error) const;

  // The bundle of the tile with this south-west corner (regions that overlap share it); its
  // manifest entry goes into `entry`.
  bool WriteTile(int lat, int lon, AssetBundleManifest::Entry& entry, std::string& error) const;

  // Pixels per degree of the region's coarse picture (one texture for all coarse tiles).
  static constexpr int kOverviewPixelsPerDegree = 32;
  // Pixels across a tile's detailed picture and normal map.
  static constexpr int kTilePixels = 64;
  // Grid steps of the detailed levels, finest first, and of the coarse tile.
  static constexpr int kLodSteps[] = {1, 2, 3, 6};
  static constexpr int kCoarseStep = 6;

 private:
  bool WriteBundle(const std::string& name, const std::vector<std::uint8_t>& file,
                   AssetBundleManifest::Entry& entry, std::string& error) const;

  const Raster& elevation_;
  const ColorRamp& ramp_;
  std::filesystem::path bundleDir_;
  std::filesystem::path pictureDir_;
  const RegionPlaces* places_;
};

}  // namespace kst
