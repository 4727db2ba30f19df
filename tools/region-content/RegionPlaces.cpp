#include "tools/region-content/RegionPlaces.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <string_view>

namespace kst {
namespace {

// Columns of the dump that the labels use.
enum Column : size_t {
  kName = 1,
  kAscii = 2,
  kLat = 4,
  kLon = 5,
  kCode = 7,
  kPopulation = 14,
  kElevation = 15,
  kDem = 16,
  kZone = 17,
  kColumns = 19
};

template <typename T>
bool Number(std::string_view text, T& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

std::optional<RegionPlace> Row(std::string_view line) {
  std::array<std::string_view, kColumns> c;
  size_t n = 0;
  for (size_t start = 0; n < kColumns; ++n) {
    const size_t tab = line.find('\t', start);
    c[n] = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  if (n + 1 < kColumns || c[kName].empty()) return std::nullopt;
  RegionPlace p;
  if (!Number(c[kLat], p.lat) || !Number(c[kLon], p.lon) || std::fabs(p.lat) > 90 ||
      std::fabs(p.lon) > 180 || !Number(c[kPopulation], p.population) || p.population < 0)
    return std::nullopt;
  // The elevation is often empty; the terrain height may be a placeholder.
  if (!Number(c[kElevation], p.elevation)) p.elevation = 0;
  if (!Number(c[kDem], p.dem)) p.dem = 0;
  p.name = c[kName];
  p.asciiName = c[kAscii];
  p.featureCode = c[kCode];
  p.timeZone = c[kZone];
  return p;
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

}  // namespace

std::optional<RegionPlaces> RegionPlaces::Load(const std::filesystem::path& path,
                                               std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": cannot be read";
    return std::nullopt;
  }
  RegionPlaces out;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (auto row = Row(line))
      out.places_.push_back(std::move(*row));
    else
      ++out.skipped_;
  }
  out.byTile_.reserve(out.places_.size());
  for (size_t i = 0; i < out.places_.size(); ++i) {
    const RegionPlace& p = out.places_[i];
    const int lat = static_cast<int>(std::floor(p.lat)), lon = static_cast<int>(std::floor(p.lon));
    out.byTile_.push_back({{lat, std::min(lon, 179)}, i});
  }
  std::sort(out.byTile_.begin(), out.byTile_.end());
  return out;
}

std::vector<const RegionPlace*> RegionPlaces::InTile(int lat, int lon) const {
  const std::pair<int, int> key{lat, lon >= 180 ? lon - 360 : lon};
  auto it = std::lower_bound(byTile_.begin(), byTile_.end(), std::make_pair(key, size_t{0}));
  std::vector<const RegionPlace*> out;
  for (; it != byTile_.end() && it->first == key; ++it) out.push_back(&places_[it->second]);
  return out;
}

int RegionPlaces::PriorityOf(const RegionPlace& place) {
  if (place.featureCode == "PPLC") return kCapital;
  for (const Rank& r : kRanks)
    if (place.population >= r.minPopulation) return r.priority;
  return kRanks[std::size(kRanks) - 1].priority;
}

}  // namespace kst
