#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/globe-content/TopoJson.h"

namespace kst {

// The people of each country as the cities dump counts them, for ranking countries among the
// places of the search: every place of the dump is counted in the country whose outline holds
// it, and a country's count is the sum of its places' populations (the people of places of 500
// or more: below a census, but in the same order from country to country).
class CountryCensus {
 public:
  // The countries of the topology's "countries" object that have a name.
  explicit CountryCensus(const TopoJson& topology);

  // Counts a place in the first country whose outline holds it; false when none does (at sea,
  // or in a country the topology does not have).
  bool Count(double latitude, double longitude, std::uint32_t population);

  // The count of the country of this name; nothing for a name of no country.
  std::optional<std::uint64_t> Of(const std::string& name) const;

 private:
  // One polygon: its rings (the outer one and its holes) and their box.
  struct Shape {
    size_t country = 0;
    std::vector<GeoLine> rings;
    double west = 0, east = 0, south = 0, north = 0;
  };
  struct Country {
    std::string name;
    std::uint64_t population = 0;
  };
  static constexpr int kCellsAround = 360;  // cells of one degree; longitudes run to 540
  static constexpr int kCellsUp = 180;

  bool Holds(const Shape& shape, double latitude, double longitude) const;
  std::vector<size_t>& Cell(int column, int row) {
    return cells_[size_t(row) * (kCellsAround + kCellsAround / 2) + size_t(column)];
  }

  std::vector<Country> countries_;
  std::vector<Shape> shapes_;
  // The shapes whose box touches each cell (longitudes from −180 to 360: rings across the
  // antimeridian are carried round to the east).
  std::vector<std::vector<size_t>> cells_;
};

}  // namespace kst
