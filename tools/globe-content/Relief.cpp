/*
 * Turns a grid of heights into per-pixel surface normals or shading factors. Both outputs start
 * from the same pair of slopes per pixel, taken from its neighbours, and use (-east, -north, 1)
 * divided by its length as the normal. Rows run in parallel; each writes only its own row of the
 * result and reads the shared input, so they need no lock.
 */
#include "Relief.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ParallelFor.h"

namespace kst {
namespace {

constexpr double kEarthRadius = 6371000.0;  // metres

}  // namespace

void Relief::Slopes(const Raster& metres, int x, int y, float exaggeration, float& east,
                    float& north) {
  int w = metres.width(), h = metres.height();
  double lat = (90.0 - (y + 0.5) * 180.0 / h) * std::numbers::pi / 180.0;
  double dy = kEarthRadius * std::numbers::pi / h;
  // Near the poles a pixel is almost no ground east–west; keep the slope finite.
  double dx = dy * std::max(std::cos(lat), 0.05);
  // Columns wrap because longitude does: with w = 360, x = 0 reads columns 359 and 1. Rows stop at
  // the poles, so row 0 uses rows 0 and 1, and the divisor yd - yu drops from two pixels to one.
  int xl = (x + w - 1) % w, xr = (x + 1) % w;
  int yu = std::max(y - 1, 0), yd = std::min(y + 1, h - 1);
  east = static_cast<float>((metres.at(xr, y) - metres.at(xl, y)) / (2 * dx)) * exaggeration;
  north =
      static_cast<float>((metres.at(x, yu) - metres.at(x, yd)) / ((yd - yu) * dy)) * exaggeration;
}

Raster Relief::NormalMap(const Raster& metres, float exaggeration) {
  Raster out(metres.width(), metres.height(), 3);
  ParallelFor(metres.height(), ContentJobs(), [&](int y) {
    for (int x = 0; x < metres.width(); ++x) {
      float e, n;
      Slopes(metres, x, y, exaggeration, e, n);
      float len = std::sqrt(e * e + n * n + 1.0f);
      out.at(x, y, 0) = (-e / len + 1.0f) * 0.5f;
      out.at(x, y, 1) = (-n / len + 1.0f) * 0.5f;
      out.at(x, y, 2) = (1.0f / len + 1.0f) * 0.5f;
    }
  });
  return out;
}

Raster Relief::Hillshade(const Raster& metres, float exaggeration, float strength) {
  // Light from the north-west, 45° above the horizon: direction (east, north, up).
  const float lx = -0.5f, ly = 0.5f, lz = std::sqrt(0.5f);
  Raster out(metres.width(), metres.height(), 1);
  ParallelFor(metres.height(), ContentJobs(), [&](int y) {
    for (int x = 0; x < metres.width(); ++x) {
      float e, n;
      Slopes(metres, x, y, exaggeration, e, n);
      float len = std::sqrt(e * e + n * n + 1.0f);
      float lit = (-e * lx - n * ly + lz) / len;  // cosine to the light
      float shade = lit / lz;                     // 1 on flat ground
      // For e = 1, n = 0 the ground faces the light: lit is 0.854, shade 1.207, and strength 0.5
      // gives 1.10.
      out.at(x, y) = std::clamp(1.0f + (shade - 1.0f) * strength, 0.25f, 1.6f);
    }
  });
  return out;
}

}  // namespace kst
