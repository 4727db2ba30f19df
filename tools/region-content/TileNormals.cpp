#include "tools/region-content/TileNormals.h"

#include <algorithm>

namespace kst {

TileNormals::TileNormals(const TerrainTile& tile, int span) : normals_(kGrid * kGrid) {
  span = std::clamp(span, 1, TerrainTile::kRing);
  auto units = [&](int i, int j) { return tile.Metres(i, j) / TerrainTile::kMetresPerUnit; };
  // Mesh units across 2 × span samples.
  const float run = 2.0f * static_cast<float>(span) * 10.0f / TerrainTile::kSamples;
  for (int j = 0; j < kGrid; ++j)
    for (int i = 0; i < kGrid; ++i) {
      const float dhEast = (units(i + span, j) - units(i - span, j)) / run;
      const float dhNorth = (units(i, j + span) - units(i, j - span)) / run;
      // Surface y(x, z) with x = −east, z = −north: normal (−dy/dx, 1, −dy/dz).
      normals_[j * kGrid + i] = glm::normalize(Vec3(dhEast, 1, dhNorth));
    }
}

}  // namespace kst
