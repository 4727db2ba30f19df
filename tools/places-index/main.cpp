// kestrane-places-index: builds the position panel's index of place names: every row of the
// GeoNames cities dump (tab-separated: id, name, ASCII name, other names, latitude, longitude,
// feature class, feature code, country code, …, population at column 15), the countries of the
// Natural Earth topology at their label points, and the curated table of natural features.
//
//   kestrane-places-index CITIES.txt COUNTRIES.json FEATURES.tsv OUT.idx
//
// Rows of the dump that are not well formed (too few columns, a position that is no number or
// out of range) are skipped and counted; the index holds every other row. Countries and
// features have no population of their own: a country ranks by the people of the dump's places
// inside it (CountryCensus), a feature like a city whose label shows in the same distance window
// (an ocean like a city of a million). An unreadable topology or feature table fails the build.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/places-index/CountryCensus.h"
#include "tools/places/PlaceRow.h"
#include "tools/places/Sources.h"
#include "ui/PlaceIndex.h"

namespace {

constexpr size_t kNameColumn = 1;
constexpr size_t kLatitudeColumn = 4;
constexpr size_t kLongitudeColumn = 5;
constexpr size_t kCountryColumn = 8;
constexpr size_t kPopulationColumn = 14;

std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> out;
  for (size_t start = 0;;) {
    const size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return out;
    start = tab + 1;
  }
}

template <class T>
bool Read(std::string_view s, T& value) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The population at which a city's label gets this priority: how a natural feature ranks.
std::uint32_t FeatureRankPopulation(int priority) {
  for (const kst::PopulationPriority& p : kst::kPopulationPriorities)  // descending
    if (priority >= p.priority) return static_cast<std::uint32_t>(p.minPopulation);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: kestrane-places-index CITIES.txt COUNTRIES.json FEATURES.tsv OUT.idx\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "kestrane-places-index: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::string error;
  const std::optional<kst::TopoJson> topology = kst::TopoJson::Load(argv[2], error);
  const auto countries = topology ? kst::ReadCountryLabels(argv[2], error) : std::nullopt;
  const auto features = countries ? kst::ReadCuratedFeatures(argv[3], error) : std::nullopt;
  if (!features) {
    std::cerr << "kestrane-places-index: " << error << "\n";
    return 1;
  }
  kst::CountryCensus census(*topology);
  std::vector<kst::PlaceIndex::Place> places;
  long skipped = 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto cols = Split(line);
    kst::PlaceIndex::Place p;
    double lat = 0, lon = 0;
    if (cols.size() <= kPopulationColumn || cols[kNameColumn].empty() ||
        !Read(cols[kLatitudeColumn], lat) || !Read(cols[kLongitudeColumn], lon) ||
        !std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90 || std::fabs(lon) > 180) {
      ++skipped;
      continue;
    }
    p.name = std::string(cols[kNameColumn]);
    p.latitude = lat;
    p.longitude = lon;
    unsigned long population = 0;
    if (Read(cols[kPopulationColumn], population))
      p.population = static_cast<std::uint32_t>(std::min(population, 0xFFFFFFFFul));
    if (cols[kCountryColumn].size() == 2) p.country = std::string(cols[kCountryColumn]);
    census.Count(lat, lon, p.population);
    places.push_back(std::move(p));
  }
  const size_t cities = places.size();
  for (const kst::PlaceRow& row : *countries) {
    // No country code: the name says which country it is.
    const std::uint64_t people = census.Of(row.name).value_or(0);
    places.push_back({row.name, row.lat, row.lon,
                      static_cast<std::uint32_t>(std::min<std::uint64_t>(people, 0xFFFFFFFFu)), "",
                      kst::PlaceIndex::Kind::Country});
  }
  for (const kst::PlaceRow& row : *features)
    places.push_back({row.name, row.lat, row.lon, FeatureRankPopulation(row.priority), "",
                      kst::PlaceIndex::Kind::Feature});
  const std::vector<std::uint8_t> bytes = kst::PlaceIndex::Build(places);
  const std::string tmp = std::string(argv[4]) + ".part";
  {
    std::ofstream out(tmp, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::cerr << "kestrane-places-index: cannot write " << tmp << "\n";
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), argv[4]) != 0) {
    std::cerr << "kestrane-places-index: cannot write " << argv[4] << "\n";
    return 1;
  }
  std::cout << "places: " << cities << " cities (" << skipped << " rows skipped), "
            << countries->size() << " countries, " << features->size() << " features, "
            << bytes.size() / 1024 << " KiB in " << argv[4] << "\n";
  return 0;
}
