/*
 * Assigns places to countries by point-in-polygon tests and sums their populations. The
 * constructor turns the topology into shapes with boxes and enters each shape's index in the
 * one-degree cells its box touches. Count looks up a place's cell, tests the shapes listed there
 * with Holds and adds to the country of the first match. Of reads the sums, so it belongs after
 * the counting.
 */
#include "tools/places-index/CountryCensus.h"

#include <algorithm>
#include <cmath>

namespace kst {
namespace {

// The cell of a coordinate, from `origin` degrees on, within [0, count).
int CellOf(double degrees, double origin, int count) {
  // Clamping puts the far edge into the last cell: latitude 90 gives 180, which becomes row 179.
  return std::clamp(static_cast<int>(std::floor(degrees - origin)), 0, count - 1);
}

}  // namespace

CountryCensus::CountryCensus(const TopoJson& topology)
    : cells_(size_t(kCellsUp) * (kCellsAround + kCellsAround / 2)) {
  for (const TopoJson::Feature& feature : topology.Features("countries")) {
    if (feature.name.empty()) continue;
    // The index of the entry added next. A country whose polygons are all passed over stays in the
    // list with a count of 0.
    const size_t country = countries_.size();
    countries_.push_back({feature.name, 0});
    for (const TopoJson::Polygon& polygon : feature.polygons) {
      if (polygon.empty()) continue;
      Shape shape;
      shape.country = country;
      for (const TopoJson::Ring& ring : polygon) shape.rings.push_back(topology.RingPoints(ring));
      const GeoLine& outer = shape.rings.front();
      if (outer.size() < 3) continue;
      const auto [west, east] =
          std::minmax_element(outer.begin(), outer.end(),
                              [](const GeoPoint& a, const GeoPoint& b) { return a.lon < b.lon; });
      // A polygon across the antimeridian: its western points carried round past 180° E.
      if (east->lon - west->lon > 180)
        for (GeoLine& ring : shape.rings)
          for (GeoPoint& p : ring)
            if (p.lon < 0) p.lon += 360;
      // The box is taken after the shift: a ring from 170 to −170 now spans 170 to 190.
      shape.west = shape.south = 1e9;
      shape.east = shape.north = -1e9;
      for (const GeoPoint& p : shape.rings.front()) {
        shape.west = std::min(shape.west, p.lon);
        shape.east = std::max(shape.east, p.lon);
        shape.south = std::min(shape.south, p.lat);
        shape.north = std::max(shape.north, p.lat);
      }
      const int around = kCellsAround + kCellsAround / 2;
      for (int row = CellOf(shape.south, -90, kCellsUp); row <= CellOf(shape.north, -90, kCellsUp);
           ++row)
        for (int column = CellOf(shape.west, -180, around);
             column <= CellOf(shape.east, -180, around); ++column)
          Cell(column, row).push_back(shapes_.size());
      // The cells already hold this index, so the shape must be added after them and before the
      // next polygon.
      shapes_.push_back(std::move(shape));
    }
  }
}

bool CountryCensus::Holds(const Shape& shape, double latitude, double longitude) const {
  if (longitude < shape.west || longitude > shape.east || latitude < shape.south ||
      latitude > shape.north)
    return false;
  // Even-odd rule over the outer ring and the holes: a point in a hole crosses one more edge.
  bool inside = false;
  for (const GeoLine& ring : shape.rings) {
    // j starts at the last point and then trails i, so the edge that closes the ring is tested
    // too.
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      // An edge of constant latitude fails the first condition, so the division is never by zero.
      // On an edge from 20° E, 10° N to 30° E, 20° N, latitude 15 crosses at longitude 25, and a
      // point west of that flips the result.
      const GeoPoint& a = ring[i];
      const GeoPoint& b = ring[j];
      if ((a.lat > latitude) != (b.lat > latitude) &&
          longitude < (b.lon - a.lon) * (latitude - a.lat) / (b.lat - a.lat) + a.lon)
        inside = !inside;
    }
  }
  return inside;
}

bool CountryCensus::Count(double latitude, double longitude, std::uint32_t population) {
  const int row = CellOf(latitude, -90, kCellsUp);
  // A place at −175 is also tried at 185, to meet shapes carried past 180° E. Returning at the
  // first match keeps it from being counted twice.
  for (const double lon : {longitude, longitude + 360}) {
    for (size_t s : Cell(CellOf(lon, -180, kCellsAround + kCellsAround / 2), row)) {
      if (!Holds(shapes_[s], latitude, lon)) continue;
      countries_[shapes_[s].country].population += population;
      return true;
    }
  }
  return false;
}

std::optional<std::uint64_t> CountryCensus::Of(const std::string& name) const {
  const auto it = std::ranges::find(countries_, name, &Country::name);
  if (it == countries_.end()) return std::nullopt;
  return it->population;
}

}  // namespace kst
