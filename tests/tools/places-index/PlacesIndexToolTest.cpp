// kestrane-places-index, run as the real executable on small files of the real formats: a cities
// dump, a topology of three countries and a table of natural features.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/ProcessRun.h"
#include "support/TempDir.h"
#include "ui/PlaceIndex.h"

namespace kst {
namespace {

namespace fs = std::filesystem;
using Kind = PlaceIndex::Kind;

// One row of the cities dump: 19 tab-separated columns, the ones the tool reads filled in.
std::string CityRow(const std::string& name, double lat, double lon, const std::string& code,
                    long population) {
  std::vector<std::string> cols(19, "");
  cols[0] = "1";
  cols[1] = cols[2] = name;
  cols[4] = std::to_string(lat);
  cols[5] = std::to_string(lon);
  cols[6] = "P";
  cols[7] = "PPL";
  cols[8] = code;
  cols[14] = std::to_string(population);
  std::string line;
  for (size_t i = 0; i < cols.size(); ++i) line += (i ? "\t" : "") + cols[i];
  return line + "\n";
}

// An unquantised topology: Squareland (0…10° E, 0…10° N) with a hole where Inland lies
// (4…6°), and Dateline across the antimeridian (170° E … 170° W, 10…20° S).
constexpr const char* kTopology = R"({
  "type": "Topology",
  "arcs": [
    [[0, 0], [10, 0], [10, 10], [0, 10], [0, 0]],
    [[4, 4], [4, 6], [6, 6], [6, 4], [4, 4]],
    [[4, 4], [6, 4], [6, 6], [4, 6], [4, 4]],
    [[170, -20], [-170, -20], [-170, -10], [170, -10], [170, -20]]
  ],
  "objects": {"countries": {"type": "GeometryCollection", "geometries": [
    {"type": "Polygon", "arcs": [[0], [1]], "properties": {"name": "Squareland"}},
    {"type": "Polygon", "arcs": [[2]], "properties": {"name": "Inland"}},
    {"type": "MultiPolygon", "arcs": [[[3]]], "properties": {"name": "Dateline"}}
  ]}}
})";

constexpr const char* kFeatures =
    "# name\tcode\tlatitude\tlongitude\televation\n"
    "Squareland Ocean\tOCN\t-5\t5\t0\n"
    "Mount Square\tMT\t8\t8\t3000\n"
    "Square Crater\tCRTR\t2\t2\t0\n";

class PlacesIndexTool : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(Path("cities.txt"))
        << CityRow("Squareville", 2, 2, "SQ", 300000) << CityRow("Square Hamlet", 8, 3, "SQ", 700)
        << CityRow("Inner City", 5, 5, "IN", 50000)
        << CityRow("East Dateline", -15, 175, "DL", 2000)
        << CityRow("West Dateline", -15, -175, "DL", 3000)
        << CityRow("Sea Town", -30, 60, "ST", 999999) << "a row cut short\t1\t2\n";
    std::ofstream(Path("countries.json")) << kTopology;
    std::ofstream(Path("features.tsv")) << kFeatures;
  }
  std::string Path(const std::string& name) const { return (temp_.path() / name).string(); }
  test::ProcessRun Build(const std::string& countries = "countries.json",
                         const std::string& features = "features.tsv") {
    return test::ProcessRun::Of(
        KST_PLACES_INDEX_EXE,
        {Path("cities.txt"), Path(countries), Path(features), Path("places.idx")}, temp_.path());
  }
  std::unique_ptr<PlaceIndex> Load() {
    std::string error;
    auto index = PlaceIndex::Load(Path("places.idx"), error);
    EXPECT_NE(index, nullptr) << error;
    return index;
  }

  test::TempDir temp_;
};

struct Expected {
  const char* name;
  Kind kind;
  std::uint32_t population;
  const char* country;
};

TEST_F(PlacesIndexTool, HoldsEveryCityTheCountriesWithTheirPeopleAndTheFeatures) {
  const test::ProcessRun r = Build();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("6 cities (1 rows skipped), 3 countries, 3 features"), std::string::npos)
      << r.out;
  const auto index = Load();
  ASSERT_NE(index, nullptr);
  ASSERT_EQ(index->placeCount(), 12u);
  const Expected expected[] = {
      {"Squareville", Kind::City, 300000, "SQ"},
      {"Sea Town", Kind::City, 999999, "ST"},
      // The places inside each outline; Inner City lies in Squareland's hole, both Dateline
      // towns in the one polygon across the antimeridian, Sea Town in none.
      {"Squareland", Kind::Country, 300000 + 700, ""},
      {"Inland", Kind::Country, 50000, ""},
      {"Dateline", Kind::Country, 2000 + 3000, ""},
      // Features rank like cities whose labels show in the same window: an ocean like a city of
      // a million, a mountain of 250,000, a crater of none.
      {"Squareland Ocean", Kind::Feature, 1000000, ""},
      {"Mount Square", Kind::Feature, 250000, ""},
      {"Square Crater", Kind::Feature, 0, ""},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    const auto found = index->FindExact(e.name);
    ASSERT_TRUE(found);
    const PlaceIndex::Place p = index->place(*found);
    EXPECT_EQ(p.kind, e.kind);
    EXPECT_EQ(p.population, e.population);
    EXPECT_EQ(p.country, e.country);
  }
  // A country stands at its label point, inside its outline.
  const PlaceIndex::Place squareland = index->place(*index->FindExact("squareland"));
  EXPECT_GT(squareland.latitude, 0);
  EXPECT_LT(squareland.latitude, 10);
  EXPECT_GT(squareland.longitude, 0);
  EXPECT_LT(squareland.longitude, 10);
  // Ranked by people: the country before its town, the ocean before both.
  std::vector<std::string> names;
  for (std::uint32_t i : index->Suggest("square")) names.push_back(index->place(i).name);
  EXPECT_EQ(names, (std::vector<std::string>{"Squareland Ocean", "Squareland", "Squareville",
                                             "Square Hamlet", "Square Crater", "Mount Square"}));
}

struct BadInput {
  const char* name;
  std::function<void(const fs::path& dir)> write;
  const char* message;
};

TEST_F(PlacesIndexTool, RefusesBadSourcesAndLeavesNoIndex) {
  const BadInput cases[] = {
      {"no topology", [](const fs::path& dir) { fs::remove(dir / "countries.json"); }, ""},
      {"not a topology",
       [](const fs::path& dir) { std::ofstream(dir / "countries.json") << R"({"type": "x"})"; },
       "not a TopoJSON topology"},
      {"a feature without a position",
       [](const fs::path& dir) {
         std::ofstream(dir / "features.tsv") << "Mount Nowhere\tMT\tnorth\t8\t0\n";
       },
       "features.tsv:1: expected name, code, latitude, longitude, elevation"},
      {"no feature table", [](const fs::path& dir) { fs::remove(dir / "features.tsv"); },
       "features.tsv: cannot be read"},
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.write(temp_.path());
    const test::ProcessRun r = Build();
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Path("places.idx")));
  }
  const test::ProcessRun usage =
      test::ProcessRun::Of(KST_PLACES_INDEX_EXE, {Path("cities.txt")}, temp_.path());
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.err.find("usage: kestrane-places-index"), std::string::npos) << usage.err;
}

}  // namespace
}  // namespace kst
