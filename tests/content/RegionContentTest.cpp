// The 3D regions as the content build makes them: every catalogue line's region bundle with its
// scene and tiles, the tiles' detailed models, and heights at known summits and lakes read back
// from the models' meshes. Skipped when the content is not built (scripts/content.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "content/GlobeContent.h"
#include "platform/bundle/MeshData.h"
#include "platform/text/Ascii.h"
#include "support/CaseName.h"
#include "tiles/TileName.h"
#include "tiles/TileSceneCatalogue.h"

namespace kst::test {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Metres in one tile unit of height (10 units per degree of latitude).
constexpr float kMetresPerUnit = 11132;
// The levels of detail of a tile's model.
constexpr int kLevels = 4;

struct Box {
  int west, south, east, north;
};

std::map<std::string, Box> RegionBoxes() {
  std::map<std::string, Box> out;
  const json table =
      GlobeContent::ParseFile(fs::path(KST_SOURCE_CONTENT_DIR) / "regions/regions.json");
  for (const auto& r : table["regions"]) {
    const auto& b = r["box"];
    out[r["name"]] = {b[0], b[1], b[2], b[3]};
  }
  return out;
}

// The catalogue's lines after the header: (key, level).
std::vector<std::pair<std::string, std::string>> CatalogueLines() {
  std::ifstream in(GlobeContent::Dir() / "StreamingAssets/TileMaps.csv");
  std::vector<std::pair<std::string, std::string>> out;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    for (size_t at = 0;;) {
      const size_t comma = line.find(',', at);
      cells.push_back(line.substr(at, comma == std::string::npos ? comma : comma - at));
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
    if (cells.size() == 5) out.emplace_back(cells[2], cells[4]);
  }
  return out;
}

// The scene of a region bundle and the tiles below its tile manager (the node named after the
// region).
struct RegionScene {
  json scene;
  std::vector<std::string> tiles;
};

std::optional<RegionScene> ReadRegion(const std::string& region) {
  const std::string bundleName = TileSceneCatalogue::BundleNameOf(region);
  std::optional<Bundle> bundle = GlobeContent::LoadBundle(bundleName);
  if (!bundle) return std::nullopt;
  const BundleAsset* asset =
      bundle->Find(std::string(TileSceneCatalogue::kScenePrefix) + region, AssetKind::Scene);
  if (!asset) {
    ADD_FAILURE() << bundleName << " holds no scene LOWRES_" << region;
    return std::nullopt;
  }
  RegionScene out{GlobeContent::ParseAsset(*asset), {}};
  for (const auto& node : out.scene["nodes"])
    if (node.value("name", "") == region)
      for (const auto& tile : node.value("children", json::array()))
        // The tile manager holds the region's sea beside its tiles.
        if (TileName::Parse(tile.value("name", ""))) out.tiles.push_back(tile["name"]);
  return out;
}

// A tile's corner by its name (N37E014 → 37, 14; S13W074 → −13, −74).
std::pair<int, int> CornerOf(const std::string& tile) {
  const int lat = std::stoi(tile.substr(1, 2)), lon = std::stoi(tile.substr(4, 3));
  return {tile[0] == 'S' ? -lat : lat, tile[3] == 'W' ? -lon : lon};
}

TEST(RegionContent, EveryCatalogueLineOpensARegionWhoseTilesLieInItsBoxAndDecode) {
  if (!GlobeContent::Available()) GTEST_SKIP() << "the content is not built (scripts/content.sh)";
  const auto boxes = RegionBoxes();
  const auto lines = CatalogueLines();
  EXPECT_EQ(lines.size(), TileSceneCatalogue::Regions().size());
  size_t tileBundles = 0;
  for (const auto& [key, level] : lines) {
    SCOPED_TRACE(level);
    EXPECT_EQ(GetSceneLoaderNameFromSceneName(level),
              std::string(TileSceneCatalogue::kScenePrefix) + key);
    ASSERT_TRUE(boxes.contains(key));
    const Box box = boxes.at(key);
    const std::optional<RegionScene> region = ReadRegion(key);
    ASSERT_TRUE(region.has_value());
    // Antarctica's and a few islands' boxes are mostly sea; every region has some land.
    EXPECT_FALSE(region->tiles.empty());
    for (const std::string& tile : region->tiles) {
      auto [lat, lon] = CornerOf(tile);
      if (lon < box.west) lon += 360;  // past the date line the flat world goes on east
      EXPECT_TRUE(lat >= box.south && lat < box.north && lon >= box.west && lon < box.east)
          << tile << " outside [" << box.west << ", " << box.south << ", " << box.east << ", "
          << box.north << "]";
      const std::string name = Ascii::Lowered(tile);
      std::optional<Bundle> model = GlobeContent::LoadBundle("tile_" + name);
      ASSERT_TRUE(model.has_value()) << tile;
      ++tileBundles;
      EXPECT_NE(model->Find(name, AssetKind::Template), nullptr) << tile;
      for (int level = 0; level < kLevels; ++level) {
        const BundleAsset* mesh = model->Find(name + "_lod" + std::to_string(level));
        ASSERT_NE(mesh, nullptr) << tile << " level " << level;
        std::string error;
        EXPECT_TRUE(MeshData::Decode(mesh->bytes, error).has_value()) << tile << ": " << error;
      }
    }
  }
  EXPECT_GT(tileBundles, 10000u);
}

// All that the 110 regions add to the content: their bundles (shared tiles once), the catalogue
// and the panel's pictures, within the 400 MB the downloads may take.
TEST(RegionContent, TheRegionsStayWithinTheirSizeBudget) {
  if (!GlobeContent::Available()) GTEST_SKIP() << "the content is not built (scripts/content.sh)";
  std::set<std::string> bundles;
  for (const auto& [key, level] : CatalogueLines()) {
    bundles.insert(TileSceneCatalogue::BundleNameOf(key));
    const std::optional<RegionScene> region = ReadRegion(key);
    ASSERT_TRUE(region.has_value()) << key;
    for (const std::string& tile : region->tiles) bundles.insert("tile_" + Ascii::Lowered(tile));
  }
  std::uintmax_t bytes = fs::file_size(GlobeContent::Dir() / "StreamingAssets/TileMaps.csv");
  for (const std::string& name : bundles) bytes += fs::file_size(GlobeContent::BundleDir() / name);
  for (const auto& picture :
       fs::directory_iterator(GlobeContent::Dir() / "StreamingAssets/TileImages"))
    bytes += picture.file_size();
  EXPECT_GT(bundles.size(), 10000u);
  EXPECT_LT(bytes, 400'000'000u) << bundles.size() << " bundles";
}

// Neighbouring tiles share the heights of their common edge: at every pair of levels, wherever
// both have a sample on it (the coarse tiles of the region's scene included), so that no slit
// opens where they meet.
TEST(RegionContent, NeighbouringTilesMeetAlongTheirEdgesAtEveryLevel) {
  if (!GlobeContent::Available()) GTEST_SKIP() << "the content is not built (scripts/content.sh)";
  std::optional<Bundle> region = GlobeContent::LoadBundle("loader_sizilien");
  ASSERT_TRUE(region.has_value());
  // A tile's meshes, finest first, then its coarse one; only the surface's vertices (a skirt's
  // hang below the edge).
  auto meshes = [&](const std::string& tile) {
    std::vector<std::vector<Vec3>> out;
    std::optional<Bundle> model = GlobeContent::LoadBundle("tile_" + Ascii::Lowered(tile));
    if (!model) return out;
    std::vector<const BundleAsset*> assets;
    for (int level = 0; level < kLevels; ++level)
      assets.push_back(model->Find(Ascii::Lowered(tile) + "_lod" + std::to_string(level)));
    assets.push_back(region->Find(tile + "_coarse", AssetKind::Mesh));
    for (const BundleAsset* asset : assets) {
      std::string error;
      std::optional<MeshData> mesh =
          asset ? MeshData::Decode(asset->bytes, error) : std::optional<MeshData>();
      if (!mesh) {
        ADD_FAILURE() << tile << ": a mesh is missing or unreadable " << error;
        return out;
      }
      out.push_back(mesh->vertices);
    }
    return out;
  };
  // (edge coordinate along it, height) of the vertices on one edge, in the pair's common frame:
  // east–west neighbours meet at x = −5 of the western (+5 of the eastern), north–south ones at
  // z = −5 of the southern.
  auto edge = [](const std::vector<Vec3>& vertices, bool alongX, float at) {
    std::map<int, float> out;
    for (const Vec3& v : vertices) {
      const float across = alongX ? v.z : v.x, along = alongX ? v.x : v.z;
      if (std::fabs(across - at) < 1e-4f && !out.contains(std::lround(along * 300)))
        out[std::lround(along * 300)] = v.y;
    }
    return out;
  };
  const struct {
    const char *first, *second;
    bool northward;
  } kPairs[] = {{"N37E014", "N37E015", false}, {"N37E014", "N38E014", true}};
  for (const auto& pair : kPairs) {
    SCOPED_TRACE(std::string(pair.first) + " / " + pair.second);
    const auto a = meshes(pair.first), b = meshes(pair.second);
    ASSERT_EQ(a.size(), kLevels + 1u);
    ASSERT_EQ(b.size(), kLevels + 1u);
    int shared = 0;
    for (size_t i = 0; i < a.size(); ++i)
      for (size_t j = 0; j < b.size(); ++j) {
        const auto ea = edge(a[i], pair.northward, -5), eb = edge(b[j], pair.northward, 5);
        for (const auto& [along, height] : ea)
          if (eb.contains(along)) {
            ++shared;
            EXPECT_EQ(height, eb.at(along)) << "levels " << i << " and " << j << " at " << along;
          }
      }
    EXPECT_GT(shared, 100);
  }
}

// A place of a region's labels: the row of the place table that names it.
struct PlaceRow {
  std::string tile, code;
  int population = -1;
  float metres = 0;
};

// The first row of that name (and of a feature code starting with `code`).
std::optional<PlaceRow> FindPlace(const json& scene, const std::string& name,
                                  std::string_view code = "") {
  for (const auto& node : scene["nodes"]) {
    if (node.value("name", "") != "StaticMarkers") continue;
    for (const auto& group : node["children"][0]["children"]) {
      const json& table = group["components"][0]["fields"];
      const auto& names = table["Names"];
      for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name && table["FeatureCodes"][i].get<std::string>().starts_with(code))
          return PlaceRow{group["name"], table["FeatureCodes"][i], table["Populations"][i],
                          table["TileHights"][i].get<float>() * kMetresPerUnit};
    }
  }
  return std::nullopt;
}

TEST(RegionContent, ARegionsLabelsAreItsPlacesWithTheirCodesPopulationsAndGroundHeights) {
  if (!GlobeContent::Available()) GTEST_SKIP() << "the content is not built (scripts/content.sh)";
  const std::optional<RegionScene> sicily = ReadRegion("Sizilien");
  ASSERT_TRUE(sicily.has_value());
  const std::optional<PlaceRow> palermo = FindPlace(sicily->scene, "Palermo");
  ASSERT_TRUE(palermo.has_value());
  EXPECT_EQ(palermo->tile, "Places_N38E013");
  EXPECT_TRUE(palermo->code.starts_with("PPLA")) << palermo->code;
  EXPECT_GT(palermo->population, 500000);
  EXPECT_LT(palermo->metres, 150);  // on the coast
  // Enna stands on a hill in the middle of the island (931 m).
  const std::optional<PlaceRow> enna = FindPlace(sicily->scene, "Enna");
  ASSERT_TRUE(enna.has_value());
  EXPECT_EQ(enna->tile, "Places_N37E014");
  EXPECT_GT(enna->metres, 500);
  EXPECT_LT(enna->metres, 1000);
  // Rome is no place of Sicily's.
  EXPECT_FALSE(FindPlace(sicily->scene, "Rome").has_value());
}

// Natural features of the curated table (content/globe/features.tsv) inside a region's box: each
// is a label of the tile it stands on, with its feature code, the features' population mark
// and the terrain height under it (the data's, so summits read low: see the heights below).
struct KnownFeature {
  const char* name;
  const char* region;
  const char* tile;  // the place group the label belongs to
  const char* code;
  float minMetres, maxMetres;
};

constexpr KnownFeature kKnownFeatures[] = {
    {"Mount Etna", "Sizilien", "Places_N37E014", "VLC", 2300, 3357},
    {"Mont Blanc", "France", "Places_N45E006", "MT", 3000, 4806},
    {"Lake Geneva", "France", "Places_N46E006", "LK", 300, 420},
    {"Lake Titicaca", "Bolivia", "Places_S16W070", "LK", 3750, 3880},
    {"Mount Fuji", "Japan", "Places_N35E138", "VLC", 1500, 3776},
    {"Kilimanjaro", "TanzZamZimMoz", "Places_S04E037", "VLC", 4000, 5895},
    {"Grand Canyon", "GrandCanyon", "Places_N36W113", "CNYN", 700, 2800},
};

class RegionFeatures : public ::testing::TestWithParam<KnownFeature> {};

TEST_P(RegionFeatures, ANaturalFeatureIsALabelOfItsTile) {
  if (!GlobeContent::Available()) GTEST_SKIP() << "the content is not built (scripts/content.sh)";
  const KnownFeature& k = GetParam();
  const std::optional<RegionScene> region = ReadRegion(k.region);
  ASSERT_TRUE(region.has_value());
  // The town of Grand Canyon is a label of its own beside the canyon's.
  const std::optional<PlaceRow> row = FindPlace(region->scene, k.name, k.code);
  ASSERT_TRUE(row.has_value()) << k.name << " is no label of " << k.region;
  EXPECT_EQ(row->tile, k.tile);
  EXPECT_EQ(row->population, 999999999);  // the mark the globe's features carry too
  EXPECT_GE(row->metres, k.minMetres);
  EXPECT_LE(row->metres, k.maxMetres);
}

INSTANTIATE_TEST_SUITE_P(Features, RegionFeatures, ::testing::ValuesIn(kKnownFeatures), CaseName());

struct KnownHeight {
  const char* name;
  const char* region;
  double lat, lon;  // degrees north and east
  // The finest model's heights within 0.05° (about 5 km: one or two of the data's samples).
  float minMetres, maxMetres;
  bool highest;  // judge the highest point there, else the lowest
};

// Summits read lower than they are: the data averages a peak over some 3.7 km (Etna's cone,
// 3357 m, keeps about 2480 m; Mont Blanc's massif more). The Dead Sea's basin carries its lake
// floor (about -730 m, the data a little deeper); Lake Titicaca's water lies flat at its level.
// The bands hold what that resolution keeps; each summit is its tile's highest point.
constexpr KnownHeight kKnownHeights[] = {
    {"Etna", "Sizilien", 37.751, 14.994, 2300, 3357, true},
    {"Mont Blanc", "France", 45.833, 6.865, 3600, 4806, true},
    {"the Dead Sea", "SyriaIraq", 31.5, 35.5, -900, -400, false},
    {"Lake Titicaca", "Bolivia", -15.8, -69.4, 3750, 3880, false},
};

class RegionHeights : public ::testing::TestWithParam<KnownHeight> {};

TEST_P(RegionHeights, TheTileModelHoldsTheHeightOfAKnownPlace) {
  if (!GlobeContent::Available()) GTEST_SKIP() << "the content is not built (scripts/content.sh)";
  const KnownHeight& k = GetParam();
  const std::string tile =
      TileName::OfCorner(static_cast<int>(std::floor(k.lat)), static_cast<int>(std::floor(k.lon)));
  const std::optional<RegionScene> region = ReadRegion(k.region);
  ASSERT_TRUE(region.has_value());
  EXPECT_NE(std::find(region->tiles.begin(), region->tiles.end(), tile), region->tiles.end())
      << k.region << " has no tile " << tile;
  const std::string name = Ascii::Lowered(tile);
  std::optional<Bundle> model = GlobeContent::LoadBundle("tile_" + name);
  ASSERT_TRUE(model.has_value());
  const BundleAsset* asset = model->Find(name + "_lod0");
  ASSERT_NE(asset, nullptr);
  std::string error;
  const std::optional<MeshData> mesh = MeshData::Decode(asset->bytes, error);
  ASSERT_TRUE(mesh.has_value()) << error;
  const auto [south, west] = CornerOf(tile);
  float best = k.highest ? -1e9f : 1e9f;
  int near = 0;
  float top = -1e9f;
  double topLat = 0, topLon = 0;
  for (const Vec3& v : mesh->vertices) {
    // Local x runs from +5 at the west edge to −5 at the east edge, z likewise from the south.
    const double lon = west + (5 - v.x) / 10, lat = south + (5 - v.z) / 10;
    if (v.y > top) top = v.y, topLat = lat, topLon = lon;
    if (std::fabs(lat - k.lat) > 0.05 || std::fabs(lon - k.lon) > 0.05) continue;
    ++near;
    const float metres = v.y * kMetresPerUnit;
    best = k.highest ? std::max(best, metres) : std::min(best, metres);
  }
  ASSERT_GT(near, 0) << "no sample within 0.05° of " << k.name;
  EXPECT_GE(best, k.minMetres) << k.name;
  EXPECT_LE(best, k.maxMetres) << k.name;
  if (k.highest)
    EXPECT_TRUE(std::fabs(topLat - k.lat) < 0.1 && std::fabs(topLon - k.lon) < 0.1)
        << "the tile's highest point lies at " << topLat << ", " << topLon << ", not at " << k.name;
}

INSTANTIATE_TEST_SUITE_P(Places, RegionHeights, ::testing::ValuesIn(kKnownHeights), CaseName());

}  // namespace
}  // namespace kst::test
