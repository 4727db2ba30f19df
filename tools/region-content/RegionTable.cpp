/*
 * Reads the regions' boxes from JSON and checks them against the tile-scene catalogue. The first
 * problem ends the load with a message, so a caller gets the complete list or nothing. The set of
 * names serves twice: to spot duplicates while reading, and for the comparison with the catalogue
 * afterwards.
 */
#include "tools/region-content/RegionTable.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "tiles/TileSceneCatalogue.h"

namespace kst {

std::optional<std::vector<RegionBox>> RegionTable::Load(const std::filesystem::path& path,
                                                        std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = fmt::format("{}: cannot be read", path.string());
    return std::nullopt;
  }
  // Exceptions are off, so malformed text gives a discarded value that fails the object test
  // below; the last argument permits comments in the file.
  nlohmann::json root = nlohmann::json::parse(in, nullptr, false, true);
  if (!root.is_object() || !root["regions"].is_array()) {
    error = fmt::format("{}: no \"regions\" list", path.string());
    return std::nullopt;
  }
  std::vector<RegionBox> boxes;
  std::set<std::string> names;
  for (const auto& r : root["regions"]) {
    // A missing box becomes null and fails the array test.
    const auto& box = r.value("box", nlohmann::json());
    if (!r.contains("name") || !r["name"].is_string() || !box.is_array() || box.size() != 4) {
      error = fmt::format("{}: region {} needs a name and a box of four numbers", path.string(),
                          r.dump());
      return std::nullopt;
    }
    RegionBox b;
    b.name = r["name"].get<std::string>();
    for (const auto& v : box)
      if (!v.is_number_integer()) {
        error = fmt::format("{}: {}: the box must be whole degrees", path.string(), b.name);
        return std::nullopt;
      }
    b.west = box[0];
    b.south = box[1];
    b.east = box[2];
    b.north = box[3];
    // A box from 170 to 190 crosses the date line and passes; equal edges are refused, as they
    // enclose no tile.
    if (b.west < -180 || b.east > 200 || b.west >= b.east || b.south < -90 || b.north > 90 ||
        b.south >= b.north) {
      error = fmt::format("{}: {}: the box {} is empty or leaves the globe", path.string(), b.name,
                          box.dump());
      return std::nullopt;
    }
    if (!names.insert(b.name).second) {
      error = fmt::format("{}: {} is listed twice", path.string(), b.name);
      return std::nullopt;
    }
    boxes.push_back(b);
  }
  for (std::string_view region : TileSceneCatalogue::Regions())
    if (!names.contains(std::string(region))) {
      error = fmt::format("{}: the region {} has no box", path.string(), region);
      return std::nullopt;
    }
  // Every catalogue name has been found by now, so a larger set means extra names.
  if (names.size() != TileSceneCatalogue::Regions().size()) {
    error = fmt::format("{}: lists regions the catalogue does not know", path.string());
    return std::nullopt;
  }
  return boxes;
}

}  // namespace kst
