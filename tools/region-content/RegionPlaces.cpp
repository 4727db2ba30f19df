/*
 * Gathers places from two sources in one list and finds them by one-degree tile. Load and
 * AddFeatures both append to places_ and then rebuild byTile_, the sorted index that InTile
 * searches. InTile hands out pointers into places_, so a later AddFeatures can leave earlier
 * results dangling.
 */
#include "tools/region-content/RegionPlaces.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <string_view>

namespace kst {
namespace {

// The whole text must be one number: "12" reads, while "12m" and an empty column fail.
template <typename T>
bool Number(std::string_view text, T& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

struct Rank {
  int minPopulation;
  int priority;
};
// Descending populations; the first row a place reaches. The windows of these priorities on the
// tile layer run from 45 units (about 500 km: a region's whole first view) for millions and
// capitals down to 6 units for villages.
constexpr Rank kRanks[] = {{1000000, 10}, {250000, 9}, {50000, 8}, {10000, 7}, {2000, 6}, {0, 5}};
constexpr int kCapital = 10;
// Natural features show from about as far as large cities.
constexpr int kFeature = 9;

}  // namespace

std::optional<RegionPlaces> RegionPlaces::Load(const std::filesystem::path& path,
                                               std::string& error) {
  RegionPlaces out;
  const std::optional<int> skipped = GeoNamesRow::ReadAll(
      path, [&](GeoNamesRow&& row) { out.places_.push_back(std::move(row)); }, error);
  if (!skipped) return std::nullopt;
  out.skipped_ = *skipped;
  out.Index();
  return out;
}

bool RegionPlaces::AddFeatures(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": cannot be read";
    return false;
  }
  for (std::string line; std::getline(in, line);) {
    // Binary mode can leave the carriage return of Windows line endings in the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    std::array<std::string_view, 5> c;
    std::string_view rest = line;
    size_t n = 0;
    // Leaving by the break, n is the index of the last column found: four columns give 3, which
    // the check below rejects, five give 4. With more, the loop ends at 5 and the rest is ignored.
    for (; n < c.size(); ++n) {
      const size_t tab = rest.find('\t');
      c[n] = rest.substr(0, tab);
      if (tab == std::string_view::npos) break;
      rest.remove_prefix(tab + 1);
    }
    RegionPlace p;
    if (n + 1 < c.size() || c[0].empty() || c[1].empty() || !Number(c[2], p.lat) ||
        !Number(c[3], p.lon) || std::fabs(p.lat) > 90 || std::fabs(p.lon) > 180) {
      ++skipped_;
      continue;
    }
    // An unreadable elevation does not cost the row its place; the reset also clears what a partly
    // read text such as "12m" left behind.
    if (!Number(c[4], p.elevation)) p.elevation = 0;
    p.name = p.asciiName = c[0];
    p.featureCode = c[1];
    p.dem = p.elevation;
    p.population = kFeaturePopulation;
    places_.push_back(std::move(p));
  }
  Index();
  return true;
}

void RegionPlaces::Index() {
  byTile_.clear();
  byTile_.reserve(places_.size());
  for (size_t i = 0; i < places_.size(); ++i) {
    const RegionPlace& p = places_[i];
    // Floor, not a plain cast, which would put latitude -0.5 in tile 0 instead of -1.
    const int lat = static_cast<int>(std::floor(p.lat)), lon = static_cast<int>(std::floor(p.lon));
    // Longitude 180 exactly would get a tile InTile never looks up, so it joins 179.
    byTile_.push_back({{lat, std::min(lon, 179)}, i});
  }
  std::sort(byTile_.begin(), byTile_.end());
}

std::vector<const RegionPlace*> RegionPlaces::InTile(int lat, int lon) const {
  const std::pair<int, int> key{lat, lon >= 180 ? lon - 360 : lon};
  // Index 0 is the smallest partner of the key, so the search lands on the tile's first entry.
  auto it = std::lower_bound(byTile_.begin(), byTile_.end(), std::make_pair(key, size_t{0}));
  std::vector<const RegionPlace*> out;
  for (; it != byTile_.end() && it->first == key; ++it) out.push_back(&places_[it->second]);
  return out;
}

int RegionPlaces::PriorityOf(const RegionPlace& place) {
  // Tested before the population, so a small capital still ranks as one.
  if (place.featureCode == "PPLC") return kCapital;
  if (!place.featureCode.starts_with('P')) return kFeature;
  // A population of 60000 passes over the first two rows and gets 8.
  for (const Rank& r : kRanks)
    if (place.population >= r.minPopulation) return r.priority;
  return kRanks[std::size(kRanks) - 1].priority;
}

}  // namespace kst
