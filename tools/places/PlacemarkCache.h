#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/places/PlaceRow.h"

namespace kst {

// The placemark caches of the marble-qt-data package (elevplacemarks, boundaryplacemarks): a
// big-endian stream that starts with the magic 0x31415926 and the version 13, then records of
// name (string), longitude and latitude (radians), altitude (metres), role, description,
// country, state (strings), area (double), population (64 bits), time-zone offset (16 bits) and
// summer-time flag (8 bits). A string is a 32-bit byte count (0xFFFFFFFF: none) and as many
// bytes of UTF-16 big-endian.
//
// The file comes from outside: a file that breaks the form anywhere (magic, version, a count
// beyond the end, odd byte counts, broken UTF-16, numbers that are not finite or lie off the
// globe, more than kMaxRecords records) is refused as a whole, with the reason and the byte
// where it was found.
struct Placemark {
  std::string name, role, country;
  double lat = 0, lon = 0;  // degrees north, degrees east
  double altitude = 0;
  int64_t population = -1;
};

inline constexpr size_t kMaxPlacemarkFileBytes = 16 << 20;
inline constexpr size_t kMaxPlacemarkRecords = 100000;

std::optional<std::vector<Placemark>> ParsePlacemarkCache(std::span<const uint8_t> bytes,
                                                          std::string& error);
std::optional<std::vector<Placemark>> ReadPlacemarkCache(const std::filesystem::path& file,
                                                         std::string& error);

// The globe's rows of the caches' natural places: peaks ("H" above sea level, MT), the deep
// ("H" below it, TRNU), volcanoes ("V", VLC), continents ("K", CONT) and oceans ("O", OCN).
// Countries ("S") are left out: the Natural Earth shapes place them better. `leftOut` counts
// the records not taken.
std::vector<PlaceRow> PlacemarkRows(const std::vector<Placemark>& placemarks, int& leftOut);

}  // namespace kst
