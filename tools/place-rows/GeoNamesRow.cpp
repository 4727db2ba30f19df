/*
 * Turns the tab-separated lines of the GeoNames dump into GeoNamesRow values. ReadAll reads the
 * file line by line and gives each non-empty line to Parse, which splits it into views, checks the
 * required columns and copies the wanted ones into a row. Complete rows go to the caller's
 * function one at a time, so the whole file is not held in memory; rejected lines are counted.
 */
#include "tools/place-rows/GeoNamesRow.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>

namespace kst {
namespace {

// Columns of the dump.
enum Column : size_t {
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

// The whole text must be the number. "12a" fails but still leaves 12 in value, which is why Parse
// sets the elevation and terrain height to 0 after a failure.
template <typename T>
bool Number(std::string_view text, T& value) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// Not a number and endless values fail the comparison too.
bool Degrees(std::string_view text, double limit, double& value) {
  return Number(text, value) && std::fabs(value) <= limit;
}

}  // namespace

std::optional<GeoNamesRow> GeoNamesRow::Parse(std::string_view line) {
  // The first columns; whatever follows the last of them stays in it.
  std::array<std::string_view, kColumns> c;
  size_t n = 0;
  for (size_t start = 0; n < kColumns; ++n) {
    const size_t tab = line.find('\t', start);
    c[n] = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  // After a break, n is the index of the last column found: 17 tabs give n = 17, so 18 columns,
  // one too few.
  if (n + 1 < kColumns || c[kName].empty()) return std::nullopt;
  GeoNamesRow row;
  long long population = 0;
  if (!Degrees(c[kLatitude], 90, row.lat) || !Degrees(c[kLongitude], 180, row.lon) ||
      !Number(c[kPopulation], population) || population < 0)
    return std::nullopt;
  // Limited before the cast, so a large count cannot overflow int: 2000000000 becomes 999999998.
  row.population = static_cast<int>(std::min<long long>(population, kFeaturePopulation - 1));
  // The elevation is often empty; the terrain height may be a placeholder.
  if (!Number(c[kElevation], row.elevation)) row.elevation = 0;
  if (!Number(c[kDem], row.dem)) row.dem = 0;
  row.name = c[kName];
  row.asciiName = c[kAsciiName];
  row.featureCode = c[kFeatureCode];
  row.timeZone = c[kTimeZone];
  return row;
}

std::optional<int> GeoNamesRow::ReadAll(const std::filesystem::path& file,
                                        const std::function<void(GeoNamesRow&&)>& take,
                                        std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  int skipped = 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (std::optional<GeoNamesRow> row = Parse(line))
      take(std::move(*row));
    else
      ++skipped;
  }
  return skipped;
}

}  // namespace kst
