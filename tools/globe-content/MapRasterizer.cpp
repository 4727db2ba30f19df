#include "MapRasterizer.h"

#include <algorithm>
#include <cmath>

#include "ParallelFor.h"

namespace kst {
namespace {

struct Edge {
  double x0, y0, x1, y1;  // pixel coordinates, y0 < y1
};

constexpr int kSubRows = 4;

// Adds the span [a, b) (pixel coordinates along a row) with weight w to the coverage row.
void AddSpan(float* row, int width, double a, double b, float w) {
  a = std::clamp(a, 0.0, static_cast<double>(width));
  b = std::clamp(b, 0.0, static_cast<double>(width));
  if (b <= a) return;
  int ia = static_cast<int>(a), ib = static_cast<int>(b);
  if (ia == ib) {
    row[ia] += w * static_cast<float>(b - a);
    return;
  }
  row[ia] += w * static_cast<float>(ia + 1 - a);
  for (int i = ia + 1; i < ib; ++i) row[i] += w;
  if (ib < width) row[ib] += w * static_cast<float>(b - ib);
}

}  // namespace

Raster MapRasterizer::FillCoverage(const std::vector<GeoLine>& rings, int width, int height) {
  std::vector<Edge> edges;
  double sx = width / 360.0, sy = height / 180.0;
  auto add = [&](double x0, double y0, double x1, double y1) {
    if (y0 == y1) return;
    if (y0 > y1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    edges.push_back({x0, y0, x1, y1});
  };
  for (const auto& ring : rings) {
    if (ring.size() < 3) continue;
    // Rings are closed (the last point repeats the first); the wrap-around edge then has no
    // height and adds nothing.
    for (size_t i = 0; i < ring.size(); ++i) {
      const GeoPoint& p = ring[i];
      const GeoPoint& q = ring[(i + 1) % ring.size()];
      if (std::abs(q.lon - p.lon) > 180) {
        // A step across the date line. Close each side along its map edge instead, through the
        // nearer pole: the two steps of a piece cut by the line then leave just the stretch of
        // edge between them (the parts up to the pole cancel out), and a ring around a pole
        // (Antarctica) is closed over that pole.
        double pole = p.lat + q.lat < 0 ? 180.0 * sy : 0.0;
        double xp = p.lon < 0 ? 0.0 : width, xq = q.lon < 0 ? 0.0 : width;
        add(xp, (90 - p.lat) * sy, xp, pole);
        add(xq, pole, xq, (90 - q.lat) * sy);
        continue;
      }
      add((p.lon + 180) * sx, (90 - p.lat) * sy, (q.lon + 180) * sx, (90 - q.lat) * sy);
    }
  }
  // Bucket the edges by the pixel rows they touch, so each row looks at its own edges only.
  std::vector<std::vector<int>> byRow(height);
  for (size_t e = 0; e < edges.size(); ++e) {
    int r0 = std::max(0, static_cast<int>(std::floor(edges[e].y0)));
    int r1 = std::min(height - 1, static_cast<int>(std::floor(edges[e].y1)));
    for (int r = r0; r <= r1; ++r) byRow[r].push_back(static_cast<int>(e));
  }
  Raster coverage(width, height, 1);
  ParallelFor(height, ContentJobs(), [&](int r) {
    std::vector<double> xs;
    float* row = coverage.row(r);
    for (int s = 0; s < kSubRows; ++s) {
      double y = r + (s + 0.5) / kSubRows;
      xs.clear();
      for (int e : byRow[r]) {
        const Edge& edge = edges[e];
        // Half-open in y, so a vertex shared by two edges counts once.
        if (y < edge.y0 || y >= edge.y1) continue;
        xs.push_back(edge.x0 + (y - edge.y0) / (edge.y1 - edge.y0) * (edge.x1 - edge.x0));
      }
      std::sort(xs.begin(), xs.end());
      for (size_t k = 0; k + 1 < xs.size(); k += 2)
        AddSpan(row, width, xs[k], xs[k + 1], 1.0f / kSubRows);
    }
    for (int x = 0; x < width; ++x) row[x] = std::min(row[x], 1.0f);
  });
  return coverage;
}

void MapRasterizer::DrawLines(Raster& image, const std::vector<GeoLine>& lines, float widthPx,
                              const float color[3], float opacity) {
  int width = image.width(), height = image.height();
  double sx = width / 360.0, sy = height / 180.0;
  // Coverage per pixel first (the strongest segment wins), then one blend: overlapping
  // segments of a line must not darken their joints.
  Raster cover(width, height, 1);
  float half = widthPx * 0.5f;
  // Lines are split into bands of rows so that threads never write the same pixel.
  constexpr int kBand = 64;
  int bands = (height + kBand - 1) / kBand;
  std::vector<std::vector<std::pair<GeoPoint, GeoPoint>>> segments(bands);
  for (const auto& line : lines) {
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      const GeoPoint &p = line[i], &q = line[i + 1];
      if (std::abs(p.lon - q.lon) > 180) continue;
      double ya = (90 - p.lat) * sy, yb = (90 - q.lat) * sy;
      int b0 = std::max(0, static_cast<int>((std::min(ya, yb) - half - 1) / kBand));
      int b1 = std::min(bands - 1, static_cast<int>((std::max(ya, yb) + half + 1) / kBand));
      for (int b = b0; b <= b1; ++b) segments[b].push_back({p, q});
    }
  }
  ParallelFor(bands, ContentJobs(), [&](int band) {
    int rowLo = band * kBand, rowHi = std::min(height, rowLo + kBand);
    for (const auto& [p, q] : segments[band]) {
      double ax = (p.lon + 180) * sx, ay = (90 - p.lat) * sy;
      double bx = (q.lon + 180) * sx, by = (90 - q.lat) * sy;
      int x0 = static_cast<int>(std::floor(std::min(ax, bx) - half - 1));
      int x1 = static_cast<int>(std::ceil(std::max(ax, bx) + half + 1));
      int y0 = std::max(rowLo, static_cast<int>(std::floor(std::min(ay, by) - half - 1)));
      int y1 = std::min(rowHi - 1, static_cast<int>(std::ceil(std::max(ay, by) + half + 1)));
      double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
          double px = x + 0.5 - ax, py = y + 0.5 - ay;
          double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
          double ex = px - t * dx, ey = py - t * dy;
          float d = static_cast<float>(std::sqrt(ex * ex + ey * ey));
          float c = std::clamp(half + 0.5f - d, 0.0f, 1.0f);
          if (c <= 0) continue;
          int wx = ((x % width) + width) % width;
          float& v = cover.at(wx, y);
          v = std::max(v, c);
        }
      }
    }
  });
  ParallelFor(height, ContentJobs(), [&](int y) {
    for (int x = 0; x < width; ++x) {
      float a = cover.at(x, y) * opacity;
      if (a <= 0) continue;
      for (int c = 0; c < 3; ++c) image.at(x, y, c) += (color[c] - image.at(x, y, c)) * a;
    }
  });
}

}  // namespace kst
