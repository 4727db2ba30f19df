#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/math/EngineMath.h"

namespace kst {

// The flat tile world of a region. One degree is 10 world units; world x = 5 − 10 × longitude
// and world z = 5 − 10 × latitude, so x grows westward and z southward. A tile covers one degree
// by one degree and is named after its south-west corner: "N"/"S", two latitude digits, "E"/"W",
// three longitude digits (N37E014 covers 37° to 38° north, 14° to 15° east). Inside a tile local
// x and z run from +5 at the west and south edges to −5 at the east and north edges.
class TileName {
 public:
  static constexpr float kUnitsPerDegree = 10;

  // The name of the tile whose south-west corner lies at whole degrees (lat, lon).
  static std::string OfCorner(int lat, int lon);

  // The name fragment that tile look-ups by position search for: whole negative degrees count
  // toward the next tile south or west (−33.9 → "S34", −74.0 → "W075").
  static std::string Fragment(float lat, float lon);

  // Latitude and longitude of a tile name's south-west corner read the lenient way the tile
  // manager reads them: digits 2–3 and 5–7, the sign from letters 1 and 4 (0 when a letter is
  // neither N/S nor E/W). Nothing when the name is too short or a digit is not one.
  struct Corner {
    int lat = 0;
    int lon = 0;
  };
  static std::optional<Corner> Parse(std::string_view name);

  // Where a tile node sits in the region scene: the centre of its square.
  static Vec3 WorldCentre(int lat, int lon);

  // Local (x, 0, z) of a position inside the named tile, the way city markers are placed.
  static std::optional<Vec3> LocalPosition(std::string_view name, float lat, float lon);

  // (west, east, south, north): the smallest corner longitude − 1, the largest + 1, the same for
  // latitude; with no tile
  // (998, −998, 998, −998).
  static Vec4 Bounds(std::span<const std::string> names);
};

}  // namespace kst
