#include "tools/region-content/TerrainTile.h"

#include <algorithm>
#include <array>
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
  // A vertex at grid position (gx east, gy north) in samples, which may fall between samples.
  auto vertex = [&](float gx, float gy) {
    const float fx = gx / kSamples, fy = gy / kSamples;
    mesh.vertices.push_back({5 - 10 * fx, Surface(At(fx, fy)), 5 - 10 * fy});
    mesh.uv.push_back({fx, fy});
    // Central differences in mesh units over the level's own spacing; x and z run against east
    // and north.
    const float d = static_cast<float>(step) / kSamples;
    const float l = std::max(fx - d, 0.0f), r = std::min(fx + d, 1.0f);
    const float b = std::max(fy - d, 0.0f), t = std::min(fy + d, 1.0f);
    const float dhEast = (Surface(At(r, fy)) - Surface(At(l, fy))) / ((r - l) * 10);
    const float dhNorth = (Surface(At(fx, t)) - Surface(At(fx, b))) / ((t - b) * 10);
    // Surface y(x, z) with x = −east, z = −north: normal (−dy/dx, 1, −dy/dz).
    mesh.normals.push_back(glm::normalize(Vec3(dhEast, 1, dhNorth)));
    // Tangent toward +u (east, −x); the bitangent (north, −z) is −cross(n, t).
    mesh.tangents.push_back({-1, 0, 0, -1});
    return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
  };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) vertex(static_cast<float>(i * step), static_cast<float>(j * step));
  auto index = [n](int i, int j) { return static_cast<std::uint32_t>(j * n + i); };
  auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Front faces are clockwise seen from above: cross(b − a, c − a) points up.
    const Vec3 pa = mesh.vertices[a], pb = mesh.vertices[b], pc = mesh.vertices[c];
    if (glm::cross(pb - pa, pc - pa).y < 0) std::swap(b, c);
    mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
  };
  // Every sample along the tile's border is a vertex in every level, so that a tile meets its
  // neighbour edge to edge whichever levels the two show: between two of the level's own vertices
  // on the border lie the samples it would otherwise skip (made once, shared by both cells).
  std::vector<std::vector<std::uint32_t>> between(4 * n);  // [side * n + cell]
  auto borderRun = [&](int side, int cell) -> const std::vector<std::uint32_t>& {
    std::vector<std::uint32_t>& run = between[side * n + cell];
    if (!run.empty() || step == 1) return run;
    for (int k = 1; k < step; ++k) {
      const float along = static_cast<float>(cell * step + k);
      const float edge = side % 2 == 0 ? 0.0f : static_cast<float>(kSamples);
      run.push_back(side < 2 ? vertex(along, edge) : vertex(edge, along));
    }
    return run;
  };
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      const bool border = step > 1 && (i == 0 || j == 0 || i + 2 == n || j + 2 == n);
      if (!border) {
        add(index(i, j), index(i + 1, j), index(i + 1, j + 1));
        add(index(i, j), index(i + 1, j + 1), index(i, j + 1));
        continue;
      }
      // A border cell: its outline with the border samples on it, fanned from the one corner
      // that lies on none of its border sides (a cell touches at most two, never opposite ones).
      const bool south = j == 0, north = j + 2 == n, west = i == 0, east = i + 2 == n;
      std::vector<std::uint32_t> ring;
      auto append = [&](const std::vector<std::uint32_t>& run, bool reversed) {
        if (reversed)
          ring.insert(ring.end(), run.rbegin(), run.rend());
        else
          ring.insert(ring.end(), run.begin(), run.end());
      };
      // Corners counter-clockwise from the south-west, each followed by the border samples up to
      // the next corner.
      const std::array<bool, 4> cornerFree = {!south && !west, !south && !east, !north && !east,
                                              !north && !west};
      size_t fanAt = 0;
      bool fanFound = false;
      const std::array<std::uint32_t, 4> corners = {index(i, j), index(i + 1, j),
                                                    index(i + 1, j + 1), index(i, j + 1)};
      for (int c = 0; c < 4; ++c) {
        if (cornerFree[c] && !fanFound) fanAt = ring.size(), fanFound = true;
        ring.push_back(corners[c]);
        if (c == 0 && south) append(borderRun(0, i), false);  // eastward
        if (c == 1 && east) append(borderRun(3, j), false);   // northward
        if (c == 2 && north) append(borderRun(1, i), true);   // westward
        if (c == 3 && west) append(borderRun(2, j), true);    // southward
      }
      const size_t m = ring.size();
      for (size_t k = 1; k + 1 < m; ++k)
        add(ring[fanAt], ring[(fanAt + k) % m], ring[(fanAt + k + 1) % m]);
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
