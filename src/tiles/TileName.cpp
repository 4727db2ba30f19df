#include "tiles/TileName.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace kst {
namespace {

// Whole degrees of the tile holding a coordinate: down for positive values, and one further
// out for negative ones (−0.5 lies in the tile of −1 to 0, named 1).
// Values beyond any latitude or longitude are held at a bound so that the conversion stays
// defined (no tile is named like that anyway).
int TileDegrees(float value) {
  if (!std::isfinite(value)) return 0;
  float whole = std::min(std::floor(std::fabs(value)), 100000.0f);
  return static_cast<int>(value >= 0 ? whole : whole + 1);
}

std::optional<int> Digits(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Local coordinate across a tile: +5 at the edge where the tile's named corner is, −5 at the far
// edge. `offset` is how far the position lies from the named corner's meridian or parallel,
// measured the way the tile counts (toward the far edge for N/E tiles, back from it for S/W).
float Local(bool positiveTile, float magnitude, int digits) {
  return positiveTile ? 5 - TileName::kUnitsPerDegree * (magnitude - digits)
                      : TileName::kUnitsPerDegree * (magnitude - digits + 1) - 5;
}

}  // namespace

std::string TileName::OfCorner(int lat, int lon) {
  return fmt::format("{}{:02}{}{:03}", lat >= 0 ? 'N' : 'S', std::abs(lat), lon >= 0 ? 'E' : 'W',
                     std::abs(lon));
}

std::string TileName::Fragment(float lat, float lon) {
  return fmt::format("{}{:02}{}{:03}", lat >= 0 ? 'N' : 'S', TileDegrees(lat), lon >= 0 ? 'E' : 'W',
                     TileDegrees(lon));
}

std::optional<TileName::Corner> TileName::Parse(std::string_view name) {
  if (name.size() < 7) return std::nullopt;
  auto lat = Digits(name.substr(1, 2));
  auto lon = Digits(name.substr(4, 3));
  if (!lat || !lon) return std::nullopt;
  Corner c;
  c.lat = name[0] == 'N' ? *lat : name[0] == 'S' ? -*lat : 0;
  c.lon = name[3] == 'E' ? *lon : name[3] == 'W' ? -*lon : 0;
  return c;
}

Vec3 TileName::WorldCentre(int lat, int lon) {
  return {-kUnitsPerDegree * static_cast<float>(lon), 0,
          -kUnitsPerDegree * static_cast<float>(lat)};
}

std::optional<Vec3> TileName::LocalPosition(std::string_view name, float lat, float lon) {
  if (name.size() < 7) return std::nullopt;
  auto latDigits = Digits(name.substr(1, 2));
  auto lonDigits = Digits(name.substr(4, 3));
  if (!latDigits || !lonDigits) return std::nullopt;
  float x = Local(name[3] == 'E', std::fabs(lon), *lonDigits);
  float z = Local(name[0] == 'N', std::fabs(lat), *latDigits);
  return Vec3(x, 0, z);
}

Vec4 TileName::Bounds(std::span<const std::string> names) {
  Vec4 b(998, -998, 998, -998);
  for (const std::string& name : names) {
    auto c = Parse(name);
    if (!c) continue;
    b.x = std::min(b.x, static_cast<float>(c->lon - 1));
    b.y = std::max(b.y, static_cast<float>(c->lon + 1));
    b.z = std::min(b.z, static_cast<float>(c->lat - 1));
    b.w = std::max(b.w, static_cast<float>(c->lat + 1));
  }
  return b;
}

}  // namespace kst
