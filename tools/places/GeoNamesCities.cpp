#include "tools/places/GeoNamesCities.h"

#include <charconv>
#include <fstream>
#include <string_view>

namespace kst {
namespace {

// Columns of the dump.
enum Column {
  kName = 1,
  kAsciiName = 2,
  kLatitude = 4,
  kLongitude = 5,
  kFeatureCode = 7,
  kPopulation = 14,
  kElevation = 15,
  kDem = 16,
  kTimeZone = 17,
  kColumns = 19
};

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> out;
  size_t begin = 0;
  for (size_t at = line.find('\t'); at != std::string_view::npos; at = line.find('\t', begin)) {
    out.push_back(line.substr(begin, at - begin));
    begin = at + 1;
  }
  out.push_back(line.substr(begin));
  return out;
}

template <typename T>
bool Number(std::string_view text, T& value) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<PlaceRow> ParseGeoNamesLine(const std::string& line) {
  const std::vector<std::string_view> c = SplitTabs(line);
  if (c.size() < kColumns || c[kName].empty()) return std::nullopt;
  PlaceRow row;
  row.name = c[kName];
  row.asciiName = c[kAsciiName];
  row.featureCode = c[kFeatureCode];
  row.timeZone = c[kTimeZone];
  if (!Number(c[kLatitude], row.lat) || !Number(c[kLongitude], row.lon)) return std::nullopt;
  if (row.lat < -90 || row.lat > 90 || row.lon < -180 || row.lon > 180) return std::nullopt;
  long long population = 0;
  if (!Number(c[kPopulation], population) || population < 0) return std::nullopt;
  row.population =
      population > kFeaturePopulation - 1 ? kFeaturePopulation - 1 : static_cast<int>(population);
  // Elevation and terrain height may be empty.
  if (!c[kElevation].empty() && !Number(c[kElevation], row.elevation)) row.elevation = 0;
  if (!c[kDem].empty() && !Number(c[kDem], row.dem)) row.dem = 0;
  row.priority = PriorityOf(row.featureCode, row.population);
  return row;
}

std::optional<CitySelection> ReadGeoNamesCities(const std::filesystem::path& file,
                                                int minPopulation, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  CitySelection out;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::optional<PlaceRow> row = ParseGeoNamesLine(line);
    if (!row) {
      ++out.skipped;
      continue;
    }
    const bool seat = row->featureCode == "PPLC" || row->featureCode == "PPLA";
    if (seat || row->population >= minPopulation) out.rows.push_back(*row);
  }
  return out;
}

}  // namespace kst
