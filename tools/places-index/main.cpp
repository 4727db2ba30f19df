// kestrane-places-index: builds the position panel's index of place names from the GeoNames
// cities dump (tab-separated: id, name, ASCII name, other names, latitude, longitude, feature
// class, feature code, country code, …, population at column 15).
//
//   kestrane-places-index CITIES.txt OUT.idx
//
// Rows that are not well formed (too few columns, a position that is no number or out of range)
// are skipped and counted; the index holds every other row.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: kestrane-places-index CITIES.txt OUT.idx\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "kestrane-places-index: cannot read " << argv[1] << "\n";
    return 1;
  }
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
    places.push_back(std::move(p));
  }
  const std::vector<std::uint8_t> bytes = kst::PlaceIndex::Build(places);
  const std::string tmp = std::string(argv[2]) + ".part";
  {
    std::ofstream out(tmp, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::cerr << "kestrane-places-index: cannot write " << tmp << "\n";
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), argv[2]) != 0) {
    std::cerr << "kestrane-places-index: cannot write " << argv[2] << "\n";
    return 1;
  }
  std::cout << "places: " << places.size() << " places (" << skipped << " rows skipped), "
            << bytes.size() / 1024 << " KiB in " << argv[2] << "\n";
  return 0;
}
