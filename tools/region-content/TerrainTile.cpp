/*
 * Samples the elevation mosaic once, in the constructor, into a square grid of heights that
 * reaches some samples past the tile's edges; the rest reads only that grid. The pictures are made
 * pixel by pixel: PixelAt turns a pixel into a fraction of the tile, At blends the four samples
 * around it, and Slopes takes differences of At, from which the shading and the normals follow.
 */
#include "tools/region-content/TerrainTile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/math/EngineMath.h"

namespace kst {
namespace {

constexpr float kMetresPerDegree = 111320.0f;
constexpr int kGrid = TerrainTile::kSamples + 1;

// The tile's fraction where pixel `k` of `size` lies.
float PixelAt(int k, int size, TerrainTile::Pixels pixels) {
  // On the edges, 64 pixels run from 0/63 = 0 to 63/63 = 1, which needs a size of at least 2;
  // covering, they run from 0.5/64 to 63.5/64.
  return pixels == TerrainTile::Pixels::kOnEdges ? static_cast<float>(k) / (size - 1)
                                                 : (k + 0.5f) / size;
}

}  // namespace

TerrainTile::TerrainTile(const Raster& elevation, int lat, int lon)
    : lat_(lat), lon_(lon), metres_(kRow * kRow) {
  for (int j = -kRing; j <= kSamples + kRing; ++j)
    for (int i = -kRing; i <= kSamples + kRing; ++i)
      metres_[(j + kRing) * kRow + i + kRing] = elevation.SampleGeo(
          lon + static_cast<double>(i) / kSamples, lat + static_cast<double>(j) / kSamples);
}

float TerrainTile::MinMetres() const {
  float lowest = Metres(0, 0);
  for (int j = 0; j < kGrid; ++j)
    for (int i = 0; i < kGrid; ++i) lowest = std::min(lowest, Metres(i, j));
  return lowest;
}

// Leaves out the ring, as MinMetres does, so land beyond the tile's edge cannot make HasLand true.
float TerrainTile::MaxMetres() const {
  float highest = Metres(0, 0);
  for (int j = 0; j < kGrid; ++j)
    for (int i = 0; i < kGrid; ++i) highest = std::max(highest, Metres(i, j));
  return highest;
}

float TerrainTile::At(float fx, float fy) const {
  // Up to kRing samples beyond the edges, where the ring of the neighbours' samples reaches.
  constexpr float kBeyond = static_cast<float>(kRing) / kSamples;
  float x = std::clamp(fx, -kBeyond, 1 + kBeyond) * kSamples,
        y = std::clamp(fy, -kBeyond, 1 + kBeyond) * kSamples;
  // The cell starts at least one short of the last sample so that i + 1 exists: at fx = 1.2, x =
  // 36, i = 35 and tx = 1, which gives sample 36.
  int i = std::clamp(static_cast<int>(std::floor(x)), -kRing, kSamples + kRing - 1),
      j = std::clamp(static_cast<int>(std::floor(y)), -kRing, kSamples + kRing - 1);
  float tx = x - i, ty = y - j;
  float a = Metres(i, j) + (Metres(i + 1, j) - Metres(i, j)) * tx;
  float b = Metres(i, j + 1) + (Metres(i + 1, j + 1) - Metres(i, j + 1)) * tx;
  return a + (b - a) * ty;
}

void TerrainTile::Slopes(float fx, float fy, float exaggeration, float& east, float& north,
                         int span) const {
  const float d = static_cast<float>(span) / kSamples;
  // The latitude is the point's own, so tiles that meet at an edge divide by the same ground width
  // there. At 60° the eastward width is half the northward one; the floor of 0.05 keeps the
  // divisor away from zero near the poles.
  const float lat = (lat_ + fy) * std::numbers::pi_v<float> / 180;
  const float groundNorth = 2 * d * kMetresPerDegree;
  const float groundEast = groundNorth * std::max(std::cos(lat), 0.05f);
  auto h = [&](float x, float y) { return At(x, y); };
  east = (h(fx + d, fy) - h(fx - d, fy)) / groundEast * exaggeration;
  north = (h(fx, fy + d) - h(fx, fy - d)) / groundNorth * exaggeration;
}

Raster TerrainTile::Texture(const ColorRamp& ramp, int size, Pixels pixels) const {
  Raster out(size, size, 3);
  // Light from the north-west, 45° above the horizon; slopes exaggerated so that gentle
  // relief still shows at this scale.
  const Vec3 light = glm::normalize(Vec3(-1, 1, 1.41421356f));  // (east, north, up)
  const float flat = light.z;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float fx = PixelAt(x, size, pixels), fy = 1 - PixelAt(y, size, pixels);
      const float metres = At(fx, fy);
      float e, n;
      Slopes(fx, fy, 4.0f, e, n);
      const Vec3 normal = glm::normalize(Vec3(-e, -n, 1));
      // Divided by the light on flat ground, so level land gets shade 1 and factor 1 and keeps its
      // ramp colour, while a slope turned away from the light goes down to 0.35.
      const float shade = std::clamp(glm::dot(normal, light) / flat, 0.0f, 2.0f);
      const auto rgb = ramp.Color(metres);
      const float factor = 0.35f + 0.65f * shade;
      for (int c = 0; c < 3; ++c) out.at(x, y, c) = std::clamp(rgb[c] * factor, 0.0f, 1.0f);
    }
  return out;
}

Raster TerrainTile::NormalMap(int size, Pixels pixels, int smoothSpan) const {
  Raster out(size, size, 3);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float e, n;
      const float fx = PixelAt(x, size, pixels), fy = 1 - PixelAt(y, size, pixels);
      Slopes(fx, fy, 1.0f, e, n);
      if (smoothSpan > 0) {
        float smoothE, smoothN;
        Slopes(fx, fy, 1.0f, smoothE, smoothN, smoothSpan);
        // An even slope cancels out here and leaves the normal (0, 0, 1), stored as (0.5, 0.5, 1).
        e -= smoothE;
        n -= smoothN;
      }
      const Vec3 normal = glm::normalize(Vec3(-e, -n, 1));
      for (int c = 0; c < 3; ++c) out.at(x, y, c) = (normal[c] + 1) * 0.5f;
    }
  return out;
}

}  // namespace kst
