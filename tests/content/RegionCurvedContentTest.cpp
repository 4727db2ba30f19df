// The region content's part in the curved view, over the built content: each region scene holds
// its coarse tiles bent onto the sphere (every vertex at its place on the globe) and its curved
// markers group, both wired into the tile manager; and neighbouring tiles at any two levels of
// detail meet without a slit: each tile's skirt hangs below where the neighbour's edge runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "content/GlobeContent.h"
#include "platform/bundle/MeshData.h"
#include "platform/math/EngineMath.h"
#include "support/CaseName.h"

namespace kst::test {
namespace {

using json = nlohmann::json;

std::optional<MeshData> MeshOf(const Bundle& bundle, const std::string& name) {
  const BundleAsset* asset = bundle.Find(name, AssetKind::Mesh);
  if (!asset) return std::nullopt;
  std::string error;
  return MeshData::Decode(asset->bytes, error);
}

// The grid's side: the meshes hold (n + 1)² surface vertices first, then their skirts.
int GridSide(const MeshData& mesh) {
  for (int n = 2; n <= 31; ++n) {
    const size_t surface = static_cast<size_t>(n) * n;
    // Four walls of two rows of n vertices each.
    if (surface + 8 * static_cast<size_t>(n) == mesh.vertices.size()) return n;
  }
  return 0;
}

// Heights along the tile's east edge (x = −5), south to north, and the skirt's bottom there.
struct EdgeProfile {
  std::vector<float> z, y;
  float skirtBottom = 1e9f;
};
EdgeProfile EastEdge(const MeshData& mesh, bool westInstead = false) {
  const int n = GridSide(mesh);
  EdgeProfile p;
  const float x = westInstead ? 5.0f : -5.0f;
  for (int j = 0; j < n; ++j) {
    const glm::vec3 v = mesh.vertices[static_cast<size_t>(j * n + (westInstead ? 0 : n - 1))];
    p.z.push_back(v.z);
    p.y.push_back(v.y);
  }
  for (size_t k = static_cast<size_t>(n) * n; k < mesh.vertices.size(); ++k)
    if (std::fabs(mesh.vertices[k].x - x) < 1e-4f)
      p.skirtBottom = std::min(p.skirtBottom, mesh.vertices[k].y);
  return p;
}

// The profile's height at z, linearly between its samples (z falls from 5 to −5).
float HeightAt(const EdgeProfile& p, float z) {
  for (size_t k = 0; k + 1 < p.z.size(); ++k)
    if (z <= p.z[k] + 1e-4f && z >= p.z[k + 1] - 1e-4f) {
      const float t = (p.z[k] - z) / (p.z[k] - p.z[k + 1]);
      return p.y[k] + (p.y[k + 1] - p.y[k]) * t;
    }
  return p.y.back();
}

struct Neighbours {
  const char* name;
  const char* west;  // the western tile; its east edge meets the eastern tile's west edge
  const char* east;
};

constexpr Neighbours kNeighbours[] = {
    {"Etna and the Strait of Messina", "n37e014", "n37e015"},
    {"the Alps at Mont Blanc", "n45e006", "n45e007"},
    {"the Andes at Titicaca", "s16w070", "s16w069"},
};

class RegionSeams : public ::testing::TestWithParam<Neighbours> {};

TEST_P(RegionSeams, EachSkirtHangsBelowTheNeighboursEdgeAtEveryLevel) {
  if (!GlobeContent::Available()) GTEST_SKIP() << "the built content is missing";
  const Neighbours& c = GetParam();
  auto west = GlobeContent::LoadBundle(std::string("tile_") + c.west);
  auto east = GlobeContent::LoadBundle(std::string("tile_") + c.east);
  ASSERT_TRUE(west && east);
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) {
      auto wm = MeshOf(*west, std::string(c.west) + "_lod" + std::to_string(a));
      auto em = MeshOf(*east, std::string(c.east) + "_lod" + std::to_string(b));
      ASSERT_TRUE(wm && em) << a << ", " << b;
      ASSERT_GT(GridSide(*wm), 0) << "a skirted grid";
      ASSERT_GT(GridSide(*em), 0) << "a skirted grid";
      const EdgeProfile left = EastEdge(*wm), right = EastEdge(*em, true);
      // Both sample the same line of the elevation: the same heights at the shared corners.
      EXPECT_NEAR(left.y.front(), right.y.front(), 1e-5f);
      EXPECT_NEAR(left.y.back(), right.y.back(), 1e-5f);
      for (const EdgeProfile* p : {&left, &right}) {
        const EdgeProfile& other = p == &left ? right : left;
        for (float z : p->z)
          EXPECT_LT(other.skirtBottom, HeightAt(*p, z))
              << "levels " << a << " and " << b << ": a slit at z " << z;
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RegionSeams, ::testing::ValuesIn(kNeighbours), CaseName());

TEST(RegionCurvedTiles, SicilysCoarseTilesLieOnTheGlobeAndTheManagerHoldsBothGroups) {
  if (!GlobeContent::Available()) GTEST_SKIP() << "the built content is missing";
  auto bundle = GlobeContent::LoadBundle("loader_sizilien");
  ASSERT_TRUE(bundle);
  const BundleAsset* sceneAsset = bundle->Find("LOWRES_Sizilien");
  ASSERT_NE(sceneAsset, nullptr);
  const json scene = GlobeContent::ParseAsset(*sceneAsset);
  const json* curved = nullptr;
  const json* manager = nullptr;
  bool markers = false;
  for (const json& node : scene["nodes"]) {
    if (node["name"] == "CurvedTiles") curved = &node;
    if (node["name"] == "CurvedMarkers") markers = !node.value("active", true);
    if (node["name"] == "Sizilien") manager = &node;
  }
  ASSERT_TRUE(curved && manager);
  EXPECT_TRUE(markers) << "an inactive CurvedMarkers group";
  EXPECT_FALSE(curved->value("active", true)) << "the region starts flat";
  const json fields = (*manager)["components"][0]["fields"];
  EXPECT_EQ(fields["CurvedTiles"], "CurvedTiles");
  EXPECT_EQ(fields["CurvedMarkers"], "CurvedMarkers");

  // One curved twin per tile of the manager, turned (−90, 0, 0), every vertex on the globe at its
  // latitude and longitude.
  size_t tiles = 0;
  for (const json& tile : (*manager)["children"]) tiles += tile["name"] != "Sea";
  ASSERT_EQ((*curved)["children"].size(), tiles);
  for (const json& twin : (*curved)["children"]) {
    const std::string name = twin["name"];
    EXPECT_EQ(twin["rotation"], json::array({-90, 0, 0})) << name;
    auto mesh = MeshOf(*bundle, name + "_curved");
    auto flat = MeshOf(*bundle, name + "_coarse");
    ASSERT_TRUE(mesh && flat) << name;
    ASSERT_EQ(mesh->vertices.size(), flat->vertices.size());
    EXPECT_EQ(mesh->triangles, flat->triangles);
    const int lat = std::stoi(name.substr(1, 2)) * (name[0] == 'S' ? -1 : 1);
    const int lon = std::stoi(name.substr(4, 3)) * (name[3] == 'W' ? -1 : 1);
    const Quat turn = EulerToQuat(-90, 0, 0);
    for (size_t k = 0; k < mesh->vertices.size(); ++k) {
      const glm::vec3 f = flat->vertices[k];
      const double b = (lat + (5 - f.z) / 10.0) * std::numbers::pi / 180;
      const double phi = (lon + (5 - f.x) / 10.0 - 1) * std::numbers::pi / 180;
      const double r = 40 + f.y / 7.5;
      const glm::vec3 expected(static_cast<float>(r * std::cos(b) * std::cos(phi)),
                               static_cast<float>(r * std::sin(b)),
                               static_cast<float>(r * std::cos(b) * std::sin(phi)));
      ASSERT_LT(glm::distance(turn * mesh->vertices[k], expected), 1e-3f) << name << " " << k;
    }
  }
}

}  // namespace
}  // namespace kst::test
