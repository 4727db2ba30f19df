#include "tools/region-content/TileSurface.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "tools/region-content/TileSkirt.h"

namespace kst {
namespace {

constexpr int kSamples = TerrainTile::kSamples;
constexpr int kGrid = kSamples + 1;

// A sample point of the tile's grid.
struct Sample {
  int i, j;  // east, north
};

// One edge: the sample at `along` steps from its first corner, `inset` steps inside the tile.
struct Side {
  Sample (*at)(int along, int inset);
};

constexpr std::array<Side, 4> kSides = {{
    {[](int along, int inset) {
      return Sample{along, inset};
    }},  // south
    {[](int along, int inset) {
      return Sample{along, kSamples - inset};
    }},  // north
    {[](int along, int inset) {
      return Sample{inset, along};
    }},  // west
    {[](int along, int inset) {
      return Sample{kSamples - inset, along};
    }},  // east
}};

class Builder {
 public:
  Builder(const TerrainTile& tile, const TileNormals& normals, int picturePixels)
      : tile_(tile), normals_(normals), pixels_(picturePixels), index_(kGrid * kGrid, kNone) {}

  std::uint32_t Vertex(Sample s) {
    std::uint32_t& slot = index_[s.j * kGrid + s.i];
    if (slot != kNone) return slot;
    slot = static_cast<std::uint32_t>(mesh_.vertices.size());
    mesh_.vertices.push_back({5 - 10.0f * s.i / kSamples,
                              tile_.Metres(s.i, s.j) / TerrainTile::kMetresPerUnit,
                              5 - 10.0f * s.j / kSamples});
    mesh_.uv.push_back({Uv(s.i), Uv(s.j)});
    mesh_.normals.push_back(normals_.At(s.i, s.j));
    // Tangent toward +u (east, −x); the bitangent (north, −z) is −cross(n, t).
    mesh_.tangents.push_back({-1, 0, 0, -1});
    return slot;
  }

  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Front faces are clockwise seen from above: cross(b − a, c − a) points up.
    const Vec3 pa = mesh_.vertices[a], pb = mesh_.vertices[b], pc = mesh_.vertices[c];
    if (glm::cross(pb - pa, pc - pa).y < 0) std::swap(b, c);
    mesh_.triangles.insert(mesh_.triangles.end(), {a, b, c});
  }

  MeshData& mesh() { return mesh_; }

 private:
  float Uv(int k) const {
    const float f = static_cast<float>(k) / kSamples;
    return pixels_ > 0 ? TerrainTile::TexelUv(f, pixels_) : f;
  }

  static constexpr std::uint32_t kNone = 0xffffffffu;
  const TerrainTile& tile_;
  const TileNormals& normals_;
  int pixels_;
  std::vector<std::uint32_t> index_;
  MeshData mesh_;
};

}  // namespace

MeshData TileSurface::Build(const TerrainTile& tile, const TileNormals& normals, int step,
                            int picturePixels) {
  Builder b(tile, normals, picturePixels);
  // The inner grid: every step-th sample from one step inside each edge.
  const int inner = kSamples / step - 1;  // inner grid points along a row
  for (int v = 0; v + 1 < inner; ++v)
    for (int u = 0; u + 1 < inner; ++u) {
      const int i = step * (u + 1), j = step * (v + 1);
      const auto a = b.Vertex({i, j}), c = b.Vertex({i + step, j + step});
      b.Triangle(a, b.Vertex({i + step, j}), c);
      b.Triangle(a, c, b.Vertex({i, j + step}));
    }
  // Each edge, at every sample, zipped to the inner grid's outermost row.
  std::array<std::vector<std::uint32_t>, 4> edges;
  for (size_t side = 0; side < kSides.size(); ++side) {
    const Side& s = kSides[side];
    std::vector<std::uint32_t>& edge = edges[side];
    for (int k = 0; k <= kSamples; ++k) edge.push_back(b.Vertex(s.at(k, 0)));
    // The inner row runs from one step to kSamples − step along the edge.
    int outer = 0, row = 0;
    const int last = inner - 1;
    auto rowAt = [&](int r) { return step * (r + 1); };
    while (outer < kSamples || row < last) {
      // The edge moves on while its next sample lies before the middle of the row's next step.
      const bool advanceOuter =
          row == last || (outer < kSamples && 2 * (outer + 1) <= rowAt(row) + rowAt(row + 1));
      const std::uint32_t here = b.Vertex(s.at(rowAt(row), step));
      if (advanceOuter) {
        b.Triangle(edge[outer], edge[outer + 1], here);
        ++outer;
      } else {
        b.Triangle(edge[outer], b.Vertex(s.at(rowAt(row + 1), step)), here);
        ++row;
      }
    }
  }
  TileSkirt::Add(b.mesh(), tile.MinMetres() / TerrainTile::kMetresPerUnit, edges);
  return std::move(b.mesh());
}

}  // namespace kst
