#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/place-rows/GeoNamesRow.h"
#include "tools/region-content/RegionTable.h"

namespace kst {

// A place of the GeoNames cities dump (or a natural feature) as a region's label.
using RegionPlace = GeoNamesRow;

// The places of the dump by the tile they lie in, for the regions' labels.
class RegionPlaces {
 public:
  // Reads the dump (tab-separated rows of 19 columns); rows that are not complete or whose
  // numbers do not read are skipped and counted. Nothing, with the reason, when the file cannot
  // be read.
  static std::optional<RegionPlaces> Load(const std::filesystem::path& path, std::string& error);
  // Adds the natural features of a curated table (tab-separated: name, feature code, latitude,
  // longitude, elevation in metres; lines starting with "#" are comments). Rows that do not read
  // are skipped and counted. False, with the reason, when the file cannot be read.
  bool AddFeatures(const std::filesystem::path& path, std::string& error);

  // The places inside the tile with this south-west corner (lon past 180 for the tiles beyond the
  // date line), in the dump's order.
  std::vector<const RegionPlace*> InTile(int lat, int lon) const;
  // The label priority of a place on a region's flat map: larger places show from farther away.
  static int PriorityOf(const RegionPlace& place);

  size_t size() const { return places_.size(); }
  int skipped() const { return skipped_; }

 private:
  void Index();

  std::vector<RegionPlace> places_;
  // Indices into places_ sorted by tile (lat, lon of the south-west corner).
  std::vector<std::pair<std::pair<int, int>, size_t>> byTile_;
  int skipped_ = 0;
};

}  // namespace kst
