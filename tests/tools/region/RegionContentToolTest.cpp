// kestrane-region-content over the real elevation data (skipped while the package cache is not
// filled) with small tables of places and natural features: one region's scene gets the places
// and features on its land tiles as labels, with the terrain height under each; rows that do not
// read are skipped, the others kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/bundle/BundleReader.h"
#include "platform/bundle/FileBytes.h"
#include "support/ProcessRun.h"
#include "support/TempDir.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

constexpr float kMetresPerUnit = 11132;

std::optional<fs::path> Cache() {
  fs::path cache = fs::path(KST_SOURCE_CONTENT_DIR) / "../build/data-cache";
  if (const char* env = std::getenv("KST_DATA_CACHE")) cache = env;
  if (!fs::exists(cache / "deb/marble-qt-data/.fetched")) return std::nullopt;
  return cache;
}

// A line of the GeoNames dump: 19 tab-separated columns.
std::string DumpLine(const std::string& name, const char* lat, const char* lon, const char* code,
                     const char* population) {
  return "1\t" + name + "\t" + name + "\t\t" + lat + "\t" + lon + "\tP\t" + code +
         "\tIT\t\t15\t\t\t\t" + population + "\t\t10\tEurope/Rome\t2020-01-01\n";
}

// The rows of the scene's place groups by name: (group, code, population, metres, priority).
struct Label {
  std::string group, code;
  long long population = 0;
  float metres = 0;
  int priority = 0;
};

std::vector<std::pair<std::string, Label>> Labels(const json& scene) {
  std::vector<std::pair<std::string, Label>> out;
  for (const auto& node : scene["nodes"]) {
    if (node["name"] != "StaticMarkers") continue;
    for (const auto& group : node["children"][0]["children"]) {
      const json& t = group["components"][0]["fields"];
      for (size_t i = 0; i < t["Names"].size(); ++i)
        out.push_back({t["Names"][i],
                       {group["name"], t["FeatureCodes"][i], t["Populations"][i],
                        t["TileHights"][i].get<float>() * kMetresPerUnit, t["Priorities"][i]}});
    }
  }
  return out;
}

TEST(RegionContentTool, PutsThePlacesAndFeaturesOfARegionsLandTilesIntoItsScene) {
  const std::optional<fs::path> cache = Cache();
  if (!cache) GTEST_SKIP() << "the package cache is not filled (scripts/content.sh --fetch-only)";
  TempDir dir;
  {
    std::ofstream cities(dir / "cities.txt");
    cities << DumpLine("Palermo", "38.13205", "13.33561", "PPLA", "668405")
           << DumpLine("Enna", "37.56615", "14.27973", "PPLA2", "27894")
           << DumpLine("Roma", "41.89193", "12.51133", "PPLC", "2318895")  // not in Sicily
           << "short\tline\n"
           << DumpLine("Nowhere", "north", "13.3", "PPL", "10");
    std::ofstream features(dir / "features.tsv");
    features << "# name\tcode\tlatitude\tlongitude\televation\n"
             << "Etna\tVLC\t37.751\t14.994\t3357\n"
             << "Mediterranean Sea\tSEA\t35\t18\t0\n"  // outside the box
             << "Broken\tMT\tsouth\t14\t100\n";
  }
  const fs::path out = dir / "out";
  const fs::path exe = fs::path(KST_BUNDLE_EXE).parent_path() / "kestrane-region-content";
  const ProcessRun run = ProcessRun::Of(
      exe.string(),
      {"build", "--data", cache->string(), "--regions",
       (fs::path(KST_SOURCE_CONTENT_DIR) / "regions/regions.json").string(), "--ramp",
       (fs::path(KST_SOURCE_CONTENT_DIR) / "globe/aster-ramp.json").string(), "--places",
       (dir / "cities.txt").string(), "--features", (dir / "features.tsv").string(), "--out",
       out.string(), "--only", "Sizilien"},
      dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // The short line, the unreadable latitude and the unreadable feature.
  EXPECT_NE(run.out.find("3 rows skipped"), std::string::npos) << run.out;

  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(ReadFileBytes(out / "bundles/loader_sizilien", bytes, error,
                            BundleReader::kDefaultMaxPayloadBytes))
      << error;
  const std::optional<Bundle> bundle = BundleReader::Read(bytes, "loader_sizilien", error);
  ASSERT_TRUE(bundle.has_value()) << error;
  const BundleAsset* scene = bundle->Find("LOWRES_Sizilien", AssetKind::Scene);
  ASSERT_NE(scene, nullptr);
  const auto labels = Labels(json::parse(scene->text()));
  ASSERT_EQ(labels.size(), 3u);  // Palermo, Enna, Etna
  for (const auto& [name, label] : labels) {
    SCOPED_TRACE(name);
    if (name == "Palermo") {
      EXPECT_EQ(label.group, "Places_N38E013");
      EXPECT_EQ(label.population, 668405);
      EXPECT_EQ(label.priority, 9);
      EXPECT_LT(label.metres, 150);
    } else if (name == "Enna") {
      EXPECT_EQ(label.group, "Places_N37E014");
      EXPECT_EQ(label.priority, 7);
      EXPECT_GT(label.metres, 500);
    } else {
      EXPECT_EQ(name, "Etna");
      EXPECT_EQ(label.group, "Places_N37E014");
      EXPECT_EQ(label.code, "VLC");
      EXPECT_EQ(label.population, 999999999);  // a feature: kept by the wide city displays
      EXPECT_EQ(label.priority, 9);
      EXPECT_GT(label.metres, 2000);
    }
  }
  const json listing = json::parse(std::ifstream(out / "regions.json"));
  EXPECT_EQ(listing["regions"][0]["places"], 3);
}

}  // namespace
}  // namespace kst::test
