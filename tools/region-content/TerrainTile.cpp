#include "tools/region-content/TerrainTile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/math/EngineMath.h"

namespace kst {
namespace {

constexpr float kMetresPerDegree = 111320.0f;
constexpr int kGrid = TerrainTile::kSamples + 1;

float Surface(float metres) {
  return metres / TerrainTile::kMetresPerUnit;
}

}  // namespace

TerrainTile::TerrainTile(const Raster& elevation, int lat, int lon)
    : lat_(lat), lon_(lon), metres_(kGrid * kGrid) {
  for (int j = 0; j < kGrid; ++j)
    for (int i = 0; i < kGrid; ++i)
      metres_[j * kGrid + i] = elevation.SampleGeo(lon + static_cast<double>(i) / kSamples,
                                                   lat + static_cast<double>(j) / kSamples);
}

float TerrainTile::MinMetres() const {
  return *std::min_element(metres_.begin(), metres_.end());
}

float TerrainTile::MaxMetres() const {
  return *std::max_element(metres_.begin(), metres_.end());
}

float TerrainTile::At(float fx, float fy) const {
  float x = std::clamp(fx, 0.0f, 1.0f) * kSamples, y = std::clamp(fy, 0.0f, 1.0f) * kSamples;
  int i = std::min(static_cast<int>(x), kSamples - 1),
      j = std::min(static_cast<int>(y), kSamples - 1);
  float tx = x - i, ty = y - j;
  float a = Metres(i, j) + (Metres(i + 1, j) - Metres(i, j)) * tx;
  float b = Metres(i, j + 1) + (Metres(i + 1, j + 1) - Metres(i, j + 1)) * tx;
  return a + (b - a) * ty;
}

void TerrainTile::Slopes(float fx, float fy, float exaggeration, float& east, float& north) const {
  const float d = 1.0f / kSamples;
  const float lat = (lat_ + fy) * std::numbers::pi_v<float> / 180;
  const float groundNorth = 2 * d * kMetresPerDegree;
  const float groundEast = groundNorth * std::max(std::cos(lat), 0.05f);
  auto h = [&](float x, float y) { return At(x, y); };
  east = (h(fx + d, fy) - h(fx - d, fy)) / groundEast * exaggeration;
  north = (h(fx, fy + d) - h(fx, fy - d)) / groundNorth * exaggeration;
}

MeshData TerrainTile::Mesh(int step) const {
  MeshData mesh;
  const int n = kSamples / step + 1;
  const float cell = 10.0f * step / kSamples;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int gi = i * step, gj = j * step;
      mesh.vertices.push_back({5 - cell * i, Surface(Metres(gi, gj)), 5 - cell * j});
      mesh.uv.push_back({static_cast<float>(gi) / kSamples, static_cast<float>(gj) / kSamples});
      // Central differences in mesh units; x and z run against east and north.
      const int il = std::max(gi - step, 0), ir = std::min(gi + step, kSamples);
      const int jd = std::max(gj - step, 0), ju = std::min(gj + step, kSamples);
      const float dhEast =
          (Surface(Metres(ir, gj)) - Surface(Metres(il, gj))) / ((ir - il) * 10.0f / kSamples);
      const float dhNorth =
          (Surface(Metres(gi, ju)) - Surface(Metres(gi, jd))) / ((ju - jd) * 10.0f / kSamples);
      // Surface y(x, z) with x = −east, z = −north: normal (−dy/dx, 1, −dy/dz).
      mesh.normals.push_back(glm::normalize(Vec3(dhEast, 1, dhNorth)));
      // Tangent toward +u (east, −x); the bitangent (north, −z) is −cross(n, t).
      mesh.tangents.push_back({-1, 0, 0, -1});
    }
  auto index = [n](int i, int j) { return static_cast<std::uint32_t>(j * n + i); };
  auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Front faces are clockwise seen from above: cross(b − a, c − a) points up.
    const Vec3 pa = mesh.vertices[a], pb = mesh.vertices[b], pc = mesh.vertices[c];
    if (glm::cross(pb - pa, pc - pa).y < 0) std::swap(b, c);
    mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
  };
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      add(index(i, j), index(i + 1, j), index(i + 1, j + 1));
      add(index(i, j), index(i + 1, j + 1), index(i, j + 1));
    }
  return mesh;
}

Raster TerrainTile::Texture(const ColorRamp& ramp, int size) const {
  Raster out(size, size, 3);
  // Light from the north-west, 45° above the horizon; slopes exaggerated so that gentle
  // relief still shows at this scale.
  const Vec3 light = glm::normalize(Vec3(-1, 1, 1.41421356f));  // (east, north, up)
  const float flat = light.z;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float fx = (x + 0.5f) / size, fy = 1 - (y + 0.5f) / size;
      const float metres = At(fx, fy);
      float e, n;
      Slopes(fx, fy, 4.0f, e, n);
      const Vec3 normal = glm::normalize(Vec3(-e, -n, 1));
      const float shade = std::clamp(glm::dot(normal, light) / flat, 0.0f, 2.0f);
      const auto rgb = ramp.Color(metres);
      const float factor = 0.35f + 0.65f * shade;
      for (int c = 0; c < 3; ++c) out.at(x, y, c) = std::clamp(rgb[c] * factor, 0.0f, 1.0f);
    }
  return out;
}

Raster TerrainTile::NormalMap(int size) const {
  Raster out(size, size, 3);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float e, n;
      Slopes((x + 0.5f) / size, 1 - (y + 0.5f) / size, 1.0f, e, n);
      const Vec3 normal = glm::normalize(Vec3(-e, -n, 1));
      for (int c = 0; c < 3; ++c) out.at(x, y, c) = (normal[c] + 1) * 0.5f;
    }
  return out;
}

}  // namespace kst
