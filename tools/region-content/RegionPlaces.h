#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/region-content/RegionTable.h"

namespace kst {

// A place of the GeoNames cities dump (geonames.org, CC BY 4.0) as a region's label: its names,
// feature code, time zone, position (degrees north and east), population, elevation and terrain
// height in metres from the dump.
struct RegionPlace {
  std::string name, asciiName, featureCode, timeZone;
  double lat = 0, lon = 0;
  int population = 0, elevation = 0, dem = 0;
};

// The places of the dump by the tile they lie in, for the regions' labels.
class RegionPlaces {
 public:
  // Reads the dump (tab-separated rows of 19 columns); rows that are not complete or whose
  // numbers do not read are skipped and counted. Nothing, with the reason, when the file cannot
  // be read.
  static std::optional<RegionPlaces> Load(const std::filesystem::path& path, std::string& error);

  // The places inside the tile with this south-west corner (lon past 180 for the tiles beyond the
  // date line), in the dump's order.
  std::vector<const RegionPlace*> InTile(int lat, int lon) const;
  // The label priority of a place on a region's flat map: larger places show from farther away.
  static int PriorityOf(const RegionPlace& place);

  size_t size() const { return places_.size(); }
  int skipped() const { return skipped_; }

 private:
  std::vector<RegionPlace> places_;
  // Indices into places_ sorted by tile (lat, lon of the south-west corner).
  std::vector<std::pair<std::pair<int, int>, size_t>> byTile_;
  int skipped_ = 0;
};

}  // namespace kst
