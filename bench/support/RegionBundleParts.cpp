/*
 * Generates repeatable terrain meshes and incompressible pictures from seeded random numbers, so
 * the same arguments give the same content on each run of a build.
 */
#include "RegionBundleParts.h"

#include <cmath>
#include <random>
#include <string>

namespace kst::bench {

MeshData TerrainTile(int side, unsigned seed, bool withNormals) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> jitter(-0.02f, 0.02f);
  MeshData m;
  for (int z = 0; z < side; ++z) {
    for (int x = 0; x < side; ++x) {
      const float h = 0.3f * std::sin(x * 0.07f) * std::cos(z * 0.05f) + jitter(rng);
      // Dividing by side - 1 spreads x and z from 0 to 1 inclusive, so side must be at least 2.
      m.vertices.push_back({x / float(side - 1), h, z / float(side - 1)});
      m.uv.push_back({x / float(side - 1), z / float(side - 1)});
      if (withNormals)
        m.normals.push_back(glm::normalize(glm::vec3{jitter(rng), 1.0f, jitter(rng)}));
    }
  }
  for (int z = 0; z + 1 < side; ++z) {
    for (int x = 0; x + 1 < side; ++x) {
      // With side 3, the first quad has i = 0 and yields triangles 0, 3, 1 and 1, 3, 4.
      const std::uint32_t i = z * side + x;
      m.triangles.insert(m.triangles.end(), {i, i + side, i + 1, i + 1, i + side, i + side + 1});
    }
  }
  return m;
}

void AddStandInPictures(BundleWriter& writer, int count) {
  std::mt19937 rng(3);
  for (int i = 0; i < count; ++i) {
    std::vector<std::uint8_t> jpeg(1 << 20);
    for (auto& b : jpeg) b = static_cast<std::uint8_t>(rng());
    // Overwrites the first three random bytes, leaving the size unchanged.
    jpeg[0] = 0xff, jpeg[1] = 0xd8, jpeg[2] = 0xff;
    writer.Add("texture_" + std::to_string(i), AssetKind::Image, std::move(jpeg));
  }
}

}  // namespace kst::bench
