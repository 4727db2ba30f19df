#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/places/PlaceRow.h"

namespace kst {

// The GeoNames cities dump (cities500.txt: 19 tab-separated columns, geonames.org, CC BY 4.0):
// every place of at least `minPopulation` inhabitants, plus every capital (PPLC) and first-order
// seat (PPLA) whatever its size. Lines with fewer columns or unreadable numbers are skipped and
// counted.
struct CitySelection {
  std::vector<PlaceRow> rows;
  int skipped = 0;
};

std::optional<CitySelection> ReadGeoNamesCities(const std::filesystem::path& file,
                                                int minPopulation, std::string& error);

}  // namespace kst
