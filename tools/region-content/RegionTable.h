#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kst {

// The regions' areas: for each region a box of whole degrees (content/regions/regions.json,
// {"regions": [{"name": "Sizilien", "box": [west, south, east, north]}, …]}). The box's tiles
// are the one-degree squares from its south-west corner up to, not including, its east and north
// edges. An east edge beyond 180 carries the box across the date line (the tiles there keep
// counting eastward in the flat world and are named after their western longitude).
struct RegionBox {
  std::string name;
  int west = 0, south = 0, east = 0, north = 0;
  int TileCount() const { return (east - west) * (north - south); }
};

class RegionTable {
 public:
  // Every region of the tile-scene catalogue must be listed once, with a box inside the globe;
  // nothing, with the reason, otherwise.
  static std::optional<std::vector<RegionBox>> Load(const std::filesystem::path& path,
                                                    std::string& error);
};

}  // namespace kst
