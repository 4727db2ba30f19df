// kestrane-places, run as the real executable on small files of the real formats: a cities dump,
// a topology of one country, the curated table and the two placemark caches, whole or damaged.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "support/ProcessRun.h"
#include "support/TempDir.h"

namespace kst {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Marks are given in degrees, but the cache stores radians; Record multiplies by this.
constexpr double kRadians = 3.14159265358979323846 / 180;

// Writes the lowest `size` bytes of v, the most significant first: 0x31415926 with size 4 becomes
// 31 41 59 26. The size must be 1 to 8, as a larger one would shift by more than the width of v.
void PutUnsigned(Bytes& b, uint64_t v, int size) {
  for (int i = size - 1; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Stores the bit pattern itself, so a NaN reaches the file intact for the NotANumber case.
void PutDouble(Bytes& b, double v) {
  PutUnsigned(b, std::bit_cast<uint64_t>(v), 8);
}
// A string as UTF-16 big-endian units (the tests use only the basic plane, or raw units).
void PutUnits(Bytes& b, const std::vector<uint16_t>& units) {
  // The length prefix counts bytes, not units: a name of two units is preceded by 4. A length of 0
  // is an empty string, distinct from the 0xFFFFFFFF that Record writes for an absent one.
  PutUnsigned(b, units.size() * 2, 4);
  for (uint16_t u : units) PutUnsigned(b, u, 2);
}
void PutString(Bytes& b, const std::string& ascii) {
  // Each char becomes one unit, which is right for ASCII only; other text has to go through
  // PutUnits.
  PutUnits(b, std::vector<uint16_t>(ascii.begin(), ascii.end()));
}

struct Mark {
  std::string name;
  double lat, lon, altitude;
  std::string role;
};

// Lays the fields down in the order the tool reads them, with no padding or field tags, so one
// field more or less shifts all that follow. Only the name, position, altitude and role vary
// between marks.
Bytes Record(const Mark& r) {
  Bytes b;
  PutString(b, r.name);
  // Longitude comes before latitude in the file, the reverse of their order in Mark.
  PutDouble(b, r.lon * kRadians);
  PutDouble(b, r.lat * kRadians);
  PutDouble(b, r.altitude);
  PutString(b, r.role);
  PutUnsigned(b, 0xFFFFFFFF, 4);  // no description
  PutString(b, "XX");
  PutUnsigned(b, 0xFFFFFFFF, 4);  // no state
  PutDouble(b, -1);
  PutUnsigned(b, static_cast<uint64_t>(-1), 8);
  PutUnsigned(b, 0, 2);
  PutUnsigned(b, 0, 1);
  return b;
}

// The defaults form the header that the tool accepts, and the damage cases replace one value at a
// time. No record count is written: the records simply run to the end of the file.
Bytes Cache(const std::vector<Bytes>& records, uint32_t magic = 0x31415926, uint32_t version = 13) {
  Bytes b;
  PutUnsigned(b, magic, 4);
  PutUnsigned(b, version, 4);
  for (const Bytes& r : records) b.insert(b.end(), r.begin(), r.end());
  return b;
}

// The two "H" marks differ in the sign of their altitude, and the table must tell them apart:
// 3000.6 becomes an MT and -5000 a TRNU. The fraction shows that heights are rounded, not cut off.
Bytes Elevations() {
  return Cache({Record({"Mount Square", 8, 8, 3000.6, "H"}),
                Record({"Square Fire", 3, 7, 900, "V"}),
                Record({"Square Deep", -20, 30, -5000, "H"})});
}
// Only "K" and "O" reach the table, as CONT and OCN. "S" and "Q" must be dropped; Squareland still
// appears there, but from the topology.
Bytes Boundaries() {
  return Cache({Record({"Squarica", 5, 5, 0, "K"}), Record({"Square Ocean", -5, 5, 0, "O"}),
                Record({"Squareland", 5, 5, 0, "S"}), Record({"Somewhere", 1, 1, 0, "Q"})});
}

constexpr const char* kTopology = R"({
  "type": "Topology",
  "arcs": [[[0, 0], [10, 0], [10, 10], [0, 10], [0, 0]]],
  "objects": {"countries": {"type": "GeometryCollection", "geometries": [
    {"type": "Polygon", "arcs": [[0]], "properties": {"name": "Squareland"}}
  ]}}
})";

// The curated table has its own Mount Square (the cache's takes its place) and a lake.
constexpr const char* kFeatures =
    "# name\tcode\tlatitude\tlongitude\televation\n"
    "Mount Square\tMT\t8.5\t8.5\t2990\n"
    "Square Lake\tLK\t4\t4\t0\n";

class PlacesTool : public ::testing::Test {
 protected:
  // Writes every source except the caches, so a test that wants them must call WriteCache before
  // Build.
  void SetUp() override {
    std::ofstream(Path("cities.txt")) << "";
    std::ofstream(Path("countries.json")) << kTopology;
    std::ofstream(Path("features.tsv")) << kFeatures;
    // An ofstream does not create folders, so WriteCache depends on this one.
    fs::create_directories(temp_.path() / "placemarks");
  }
  std::string Path(const std::string& name) const { return (temp_.path() / name).string(); }
  void WriteCache(const std::string& name, const Bytes& bytes) {
    // Binary mode matters because a 0x0A byte inside a number would be expanded on Windows. The
    // stream closes on return, before the tool runs.
    std::ofstream out(temp_.path() / "placemarks" / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  test::ProcessRun Build() {
    return test::ProcessRun::Of(
        KST_PLACES_EXE,
        {"--cities", Path("cities.txt"), "--countries", Path("countries.json"), "--features",
         Path("features.tsv"), "--out", Path("places.json"), "--placemarks", Path("placemarks")},
        temp_.path());
  }
  // The written table: name → (feature code, elevation, latitude).
  struct Row {
    std::string code;
    int elevation;
    double lat;
  };
  // Call it only after a Build that ended with status 0: without the file the parser throws
  // instead of failing an expectation.
  std::map<std::string, Row> Table() {
    std::ifstream in(Path("places.json"));
    std::string comment;
    // The first line of the written file is a comment, which the JSON parser would reject, so it
    // is read away first.
    std::getline(in, comment);
    const nlohmann::json scene = nlohmann::json::parse(in);
    const nlohmann::json& f = scene["nodes"][0]["components"][0]["fields"];
    std::map<std::string, Row> rows;
    // The fields are parallel arrays, where index i means the same place in each. Rows are keyed
    // by name, so two places of one name would show up as one.
    for (size_t i = 0; i < f["Names"].size(); ++i)
      rows[f["Names"][i]] = {f["FeatureCodes"][i], f["Elevations"][i], f["Latitudes"][i]};
    return rows;
  }

  test::TempDir temp_;
};

TEST_F(PlacesTool, TakesThePeaksContinentsAndOceansOfTheCachesAndCompletesThemFromTheTable) {
  WriteCache("elevplacemarks.cache", Elevations());
  WriteCache("boundaryplacemarks.cache", Boundaries());
  const test::ProcessRun r = Build();
  ASSERT_EQ(r.status, 0) << r.err;
  // Five cached features are three from Elevations and two from Boundaries. One curated feature is
  // left, Square Lake, because the cache's Mount Square displaces the table's.
  EXPECT_NE(r.out.find("1 countries, 5 cached features, 1 curated features"), std::string::npos)
      << r.out;
  const auto rows = Table();
  // The tool chooses Squareland's latitude, so the row is compared with itself and only its code
  // and elevation are tested. The count guard keeps at() from throwing if the row is missing.
  const std::map<std::string, Row> expected = {
      {"Squareland", {"PCLI", 0, rows.count("Squareland") ? rows.at("Squareland").lat : 0}},
      {"Mount Square", {"MT", 3001, 8}},  // the cache's, its height rounded
      {"Square Fire", {"VLC", 900, 3}},
      {"Square Deep", {"TRNU", -5000, -20}},
      {"Squarica", {"CONT", 0, 5}},
      {"Square Ocean", {"OCN", 0, -5}},
      {"Square Lake", {"LK", 0, 4}},
  };
  // Equal sizes, together with each name being found below, prove that nothing extra such as
  // Somewhere got in.
  ASSERT_EQ(rows.size(), expected.size());
  for (const auto& [name, want] : expected) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(rows.count(name));
    EXPECT_EQ(rows.at(name).code, want.code);
    EXPECT_EQ(rows.at(name).elevation, want.elevation);
    // Latitudes from the caches went through radians and back, so they may differ in the last
    // digits.
    EXPECT_NEAR(rows.at(name).lat, want.lat, 1e-9);
  }
}

struct DamageCase {
  const char* name;
  std::function<Bytes()> bytes;
  const char* reason;
};

// Meant for shortening only: a larger `keep` would pad with zero bytes.
Bytes Cut(Bytes b, size_t keep) {
  b.resize(keep);
  return b;
}
// Puts a whole record before the damaged one, so the error must name record 2 and the test can
// check that Fine Peak is dropped as well.
Bytes WithName(const std::vector<uint16_t>& units) {
  Bytes record;
  PutUnits(record, units);
  const Bytes rest = Record({"x", 1, 1, 0, "H"});
  // The name "x" takes 6 bytes, 4 of length and 2 for its single unit; the rest of the record is
  // reused unchanged.
  record.insert(record.end(), rest.begin() + 6, rest.end());  // after the name "x"
  return Cache({Record({"Fine Peak", 1, 1, 100, "H"}), record});
}

// Each case breaks one rule and keeps the rest valid, so that the expected reason is the first the
// reader meets. Records are counted from 1. CutInsideARecord takes off 3 bytes, exactly the last
// two numbers of the third record.
const DamageCase kDamages[] = {
    {"Empty", [] { return Bytes{}; }, "the file ends inside a number at byte 0"},
    {"WrongMagic", [] { return Cache({}, 0x12345678); }, "not a placemark cache"},
    {"OtherVersion", [] { return Cache({}, 0x31415926, 12); }, "version 12"},
    {"CutInsideARecord", [] { return Cut(Elevations(), Elevations().size() - 3); },
     "record 3: the file ends inside a number"},
    {"StringBeyondTheEnd",
     [] {
       Bytes b = Cache({});
       PutUnsigned(b, 4000, 4);
       return b;
     },
     "record 1: a string longer than the rest of the file"},
    {"OddStringLength",
     [] {
       Bytes b = Cache({});
       PutUnsigned(b, 3, 4);
       // All three announced bytes are present, so the odd length is what fails and not the end of
       // the file.
       b.insert(b.end(), {0, 65, 0});
       return b;
     },
     "record 1: a string of an odd byte count"},
    {"LoneLowSurrogate",
     [] {
       return WithName({0x41, 0xDC00});
     },
     "record 2: a string with a lone low surrogate"},
    {"BrokenSurrogatePair",
     [] {
       return WithName({0xD800, 0x41});
     },
     "record 2: a string with a broken surrogate pair"},
    {"ControlCharacter",
     [] {
       return WithName({0x41, 0x0A, 0x42});
     },
     "record 2: a string with a control character"},
    {"NoName", [] { return WithName({}); }, "record 2: a place without a name"},
    {"NotANumber",
     [] {
       return Cache({Record({"Peak", 1, std::nan(""), 0, "H"})});
     },
     "record 1: a number that is not finite"},
    {"OffTheGlobe",
     [] {
       return Cache({Record({"Peak", 95, 1, 0, "H"})});
     },
     "record 1: a position off the globe"},
    {"HigherThanAnyPeak",
     [] {
       return Cache({Record({"Peak", 1, 1, 20000, "H"})});
     },
     "record 1: an altitude off the Earth"},
};

class DamagedCache : public PlacesTool, public ::testing::WithParamInterface<DamageCase> {};

// A damaged cache is reported with its reason and left out as a whole; the table is made from
// the other sources, the curated places in the damaged cache's stead.
TEST_P(DamagedCache, IsReportedAndLeftOut) {
  WriteCache("elevplacemarks.cache", GetParam().bytes());
  WriteCache("boundaryplacemarks.cache", Boundaries());
  const test::ProcessRun r = Build();
  // Damage to a cache is a warning on the error stream, not a failure of the run.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("elevplacemarks.cache: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(GetParam().reason), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("its places are left out"), std::string::npos) << r.err;
  const auto rows = Table();
  // Fine Peak and Square Fire stand in whole records ahead of the damage in some cases; their
  // absence shows that nothing read before the error is kept.
  EXPECT_FALSE(rows.count("Fine Peak"));
  EXPECT_FALSE(rows.count("Square Fire"));
  ASSERT_TRUE(rows.count("Mount Square"));
  // The height tells the sources apart: 2990 is the curated table's, 3001 would be the cache's.
  EXPECT_EQ(rows.at("Mount Square").elevation, 2990) << "the curated one";
  EXPECT_TRUE(rows.count("Squarica")) << "the other cache is read";
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedCache, ::testing::ValuesIn(kDamages), test::CaseName());

TEST_F(PlacesTool, MissingCachesAreReportedAndTheTableIsMadeWithout) {
  // The placemarks folder exists but is empty here, as no cache was written.
  const test::ProcessRun r = Build();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("boundaryplacemarks.cache: cannot be read; its places are left out"),
            std::string::npos)
      << r.err;
  const auto rows = Table();
  EXPECT_EQ(rows.size(), 3u);  // the country and the two curated features
}

}  // namespace
}  // namespace kst
