#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kst {

// Countries and natural features carry this population: larger than any city, so that the city
// display's wide modes keep them. A city's own population stays below it.
inline constexpr int kFeaturePopulation = 999999999;

// One place of the GeoNames cities dump (cities500.txt: 19 tab-separated columns, geonames.org,
// CC BY 4.0): its names, feature code, time zone, position (degrees north and east),
// population, and elevation and terrain height in metres.
struct GeoNamesRow {
  std::string name, asciiName, featureCode, timeZone;
  double lat = 0, lon = 0;
  int population = 0, elevation = 0, dem = 0;

  // One line of the dump, or nothing when it is not a complete row: fewer columns, no name, a
  // position that is no number or off the globe, a population that is no number. An elevation
  // or terrain height that does not read counts as 0.
  static std::optional<GeoNamesRow> Parse(std::string_view line);

  // Hands every complete row of the dump to `take`, in the file's order (line ends with or
  // without a carriage return, empty lines passed over). The number of lines skipped, or
  // nothing with the reason when the file cannot be read.
  static std::optional<int> ReadAll(const std::filesystem::path& file,
                                    const std::function<void(GeoNamesRow&&)>& take,
                                    std::string& error);
};

}  // namespace kst
