// The region content's part in the curved view, over the built content: each region scene holds
// its coarse tiles bent onto the sphere (every vertex at its place on the globe) and its curved
// markers group, both wired into the tile manager; and neighbouring tiles at any two levels of
// detail meet in the same line, lit alike along it, with each tile's skirt below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "content/GlobeContent.h"
#include "platform/bundle/MeshData.h"
#include "platform/math/EngineMath.h"
#include "support/CaseName.h"
#include "tiles/SphereProjection.h"

namespace kst::test {
namespace {

using json = nlohmann::json;

std::optional<MeshData> MeshOf(const Bundle& bundle, const std::string& name) {
  const BundleAsset* asset = bundle.Find(name, AssetKind::Mesh);
  if (!asset) return std::nullopt;
  std::string error;
  return MeshData::Decode(asset->bytes, error);
}

// One edge of a mesh as the neighbour meets it: the height of every vertex on the line
// x = `x` (its surface; the skirt's feet lie below it) by its place z along the edge, and the
// lowest point of the skirt there.
struct EdgeProfile {
  std::map<long, float> heights;  // by z in 1/3000 units
  std::map<long, glm::vec3> normals;
  float skirtBottom = 1e9f;
};
EdgeProfile EdgeAt(const MeshData& mesh, float x) {
  EdgeProfile p;
  for (size_t k = 0; k < mesh.vertices.size(); ++k) {
    const glm::vec3 v = mesh.vertices[k];
    if (std::fabs(v.x - x) > 1e-4f) continue;
    const long z = std::lround(v.z * 3000);
    // The surface is the highest vertex at a place, the skirt's foot (at the corners) below it.
    if (!p.heights.contains(z) || v.y > p.heights[z]) {
      if (p.heights.contains(z)) p.skirtBottom = std::min(p.skirtBottom, p.heights[z]);
      p.heights[z] = v.y;
      p.normals[z] = mesh.normals[k];
    } else {
      p.skirtBottom = std::min(p.skirtBottom, v.y);
    }
  }
  return p;
}

struct Neighbours {
  const char* name;
  const char* west;  // the western tile; its east edge meets the eastern tile's west edge
  const char* east;
};

constexpr Neighbours kNeighbours[] = {
    {"Etna and the Strait of Messina", "N37E014", "N37E015"},
    {"the Alps at Mont Blanc", "N45E006", "N45E007"},
    {"the Andes at Titicaca", "S16W070", "S16W069"},
};

// A tile's four detailed levels (finest first) and its coarse mesh from the region's bundle.
std::vector<MeshData> Levels(const std::string& tile, const Bundle& region) {
  std::vector<MeshData> out;
  std::string lower = tile;
  for (char& c : lower) c = static_cast<char>(std::tolower(c));
  auto model = GlobeContent::LoadBundle("tile_" + lower);
  if (!model) return out;
  for (int level = 0; level < 4; ++level)
    if (auto mesh = MeshOf(*model, lower + "_lod" + std::to_string(level))) out.push_back(*mesh);
  if (auto coarse = MeshOf(region, tile + "_coarse")) out.push_back(*coarse);
  return out;
}

class RegionSeams : public ::testing::TestWithParam<Neighbours> {};

// Every level of a tile, the coarse one included, carries every sample of the data along its
// edges: two neighbours at any two levels meet in the same line (no step where the one would
// skip a summit on the edge that the other shows, no slit), with the same normals there (no step
// of light), and each skirt hangs below it.
TEST_P(RegionSeams, NeighboursAtAnyTwoLevelsMeetInTheSameLine) {
  if (!GlobeContent::Available()) GTEST_SKIP() << "the built content is missing";
  const Neighbours& c = GetParam();
  std::optional<Bundle> region;
  for (const char* name : {"loader_sizilien", "loader_france", "loader_bolivia"})
    if (auto b = GlobeContent::LoadBundle(name); b && b->Find(std::string(c.west) + "_coarse"))
      region = std::move(b);
  ASSERT_TRUE(region) << "no region holds " << c.west;
  const std::vector<MeshData> west = Levels(c.west, *region), east = Levels(c.east, *region);
  ASSERT_EQ(west.size(), 5u);
  ASSERT_EQ(east.size(), 5u);
  for (size_t a = 0; a < west.size(); ++a)
    for (size_t b = 0; b < east.size(); ++b) {
      SCOPED_TRACE("levels " + std::to_string(a) + " and " + std::to_string(b));
      const EdgeProfile left = EdgeAt(west[a], -5), right = EdgeAt(east[b], 5);
      // The data's 31 samples along the edge, on both sides at the same places and heights.
      ASSERT_EQ(left.heights.size(), 31u);
      ASSERT_EQ(right.heights.size(), 31u);
      float lowest = 1e9f;
      for (const auto& [z, y] : left.heights) {
        ASSERT_TRUE(right.heights.contains(z)) << "z " << z / 3000.0;
        EXPECT_EQ(y, right.heights.at(z)) << "z " << z / 3000.0;
        EXPECT_LT(glm::distance(left.normals.at(z), right.normals.at(z)), 1e-3f)
            << "z " << z / 3000.0;
        lowest = std::min(lowest, y);
      }
      EXPECT_LT(left.skirtBottom, lowest);
      EXPECT_LT(right.skirtBottom, lowest);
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
  // latitude and longitude (under water beneath the globe's surface).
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
      // Under water beneath the globe's surface, where the globe's sea shows.
      const double r =
          f.y < 0 ? std::min(40 + f.y / 7.5, 40.0 - SphereProjection::kBelowGlobe) : 40 + f.y / 7.5;
      const glm::vec3 expected(static_cast<float>(r * std::cos(b) * std::cos(phi)),
                               static_cast<float>(r * std::sin(b)),
                               static_cast<float>(r * std::cos(b) * std::sin(phi)));
      ASSERT_LT(glm::distance(turn * mesh->vertices[k], expected), 1e-3f) << name << " " << k;
    }
  }
}

}  // namespace
}  // namespace kst::test
