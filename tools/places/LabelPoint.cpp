/*
 * Finds the point deepest inside a polygon by a best-first search over squares.
 * PoleOfInaccessibility covers the outer ring's box, queues squares by the most they could still
 * offer, and splits the front one into four while it could beat the best centre by more than the
 * precision. MakeCell derives that bound from SignedDistance, which measures against holes as well
 * as the outer ring.
 */
#include "tools/places/LabelPoint.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace kst {
namespace {

struct Frame {
  double shrink;  // cosine of the middle latitude
};

// Signed distance from (x, y) to the polygon's edge: positive inside (even-odd over every ring).
double SignedDistance(double x, double y, const std::vector<GeoLine>& rings, const Frame& f) {
  bool inside = false;
  double best = std::numeric_limits<double>::infinity();
  for (const GeoLine& ring : rings) {
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const GeoPoint& a = ring[i];
      const GeoPoint& b = ring[j];
      // A vertex exactly at this latitude counts as not above it, so two edges that meet there are
      // not both counted by mistake, and a level edge never reaches the division.
      if ((a.lat > y) != (b.lat > y) && x < (b.lon - a.lon) * (y - a.lat) / (b.lat - a.lat) + a.lon)
        inside = !inside;
      // Distance to the segment, in the shrunk frame.
      const double ax = a.lon * f.shrink, ay = a.lat, bx = b.lon * f.shrink, by = b.lat;
      const double px = x * f.shrink, py = y;
      const double dx = bx - ax, dy = by - ay;
      const double len = dx * dx + dy * dy;
      double t = len > 0 ? ((px - ax) * dx + (py - ay) * dy) / len : 0;
      t = std::clamp(t, 0.0, 1.0);
      best = std::min(best, std::hypot(px - (ax + t * dx), py - (ay + t * dy)));
    }
  }
  return inside ? best : -best;
}

struct Cell {
  double x, y, half;  // centre and half size (degrees of longitude / latitude)
  double d;           // signed distance at the centre
  double potential;   // the most any point of the cell can reach
};

Cell MakeCell(double x, double y, double half, const std::vector<GeoLine>& rings, const Frame& f) {
  const double d = SignedDistance(x, y, rings, f);
  // The distance changes by no more than the way moved, and a corner is farthest from the centre:
  // with shrink 0.5 and half 2, about 2.24 away.
  return {x, y, half, d, d + half * std::sqrt(1 + f.shrink * f.shrink)};
}

}  // namespace

double RingArea(const GeoLine& ring) {
  if (ring.size() < 3) return 0;
  double midLat = 0;
  for (const GeoPoint& p : ring) midLat += p.lat;
  const double shrink = std::cos(midLat / static_cast<double>(ring.size()) * M_PI / 180);
  double sum = 0;
  // Trapezoids between each edge and the equator; the sign of the sum depends only on the winding.
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
    sum += (ring[j].lon - ring[i].lon) * (ring[j].lat + ring[i].lat);
  return std::abs(sum) / 2 * shrink;
}

GeoPoint PoleOfInaccessibility(const std::vector<GeoLine>& rings, double precision) {
  if (rings.empty() || rings.front().empty()) return {};
  double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
  for (const GeoPoint& p : rings.front()) {
    minX = std::min(minX, p.lon), maxX = std::max(maxX, p.lon);
    minY = std::min(minY, p.lat), maxY = std::max(maxY, p.lat);
  }
  // The floor keeps longitude from vanishing near a pole: a middle latitude of 88° has a cosine of
  // 0.035 and gets 0.05.
  const Frame f{std::max(0.05, std::cos((minY + maxY) / 2 * M_PI / 180))};
  const double size = std::max(maxX - minX, maxY - minY);
  if (size <= 0) return rings.front().front();
  auto lower = [](const Cell& a, const Cell& b) { return a.potential < b.potential; };
  std::priority_queue<Cell, std::vector<Cell>, decltype(lower)> queue(lower);
  const double half = size / 2;
  for (double x = minX; x < maxX; x += size)
    for (double y = minY; y < maxY; y += size)
      queue.push(MakeCell(x + half, y + half, half, rings, f));
  Cell best = MakeCell((minX + maxX) / 2, (minY + maxY) / 2, 0, rings, f);
  // Bounded work even for the most ragged coast.
  for (int steps = 0; !queue.empty() && steps < 200000; ++steps) {
    const Cell cell = queue.top();
    queue.pop();
    if (cell.d > best.d) best = cell;
    // Squares come out by falling potential, so once one is dropped here the rest are too: with a
    // best of 3.00 and a precision of 0.05, a potential of 3.04 is not split.
    if (cell.potential - best.d <= precision) continue;
    const double h = cell.half / 2;
    for (double dx : {-h, h})
      for (double dy : {-h, h}) queue.push(MakeCell(cell.x + dx, cell.y + dy, h, rings, f));
  }
  return {best.x, best.y};
}

}  // namespace kst
