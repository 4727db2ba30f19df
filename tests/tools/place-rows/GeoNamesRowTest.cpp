// The GeoNames row reader shared by the globe's places and the regions' labels: which lines of
// the cities dump make a row, what the row holds, and how a whole file is read.
#include "tools/place-rows/GeoNamesRow.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "support/TempDir.h"

namespace kst {
namespace {

// A line of the dump with the given columns changed (0-based; 19 columns).
std::string Line(const std::map<int, std::string>& changes = {}) {
  // Columns 9 and 13 are empty on purpose: a reader that merged neighbouring tabs would shift the
  // population in column 14 and everything after it. The tests change columns 1, 2, 4, 5, 14, 15
  // and 16 of this row.
  std::string columns[19] = {"2523920",   "Palermo",
                             "Palermo",   "Palermu,Panormus",
                             "38.13205",  "13.33561",
                             "P",         "PPLA",
                             "IT",        "",
                             "15",        "PA",
                             "082053",    "",
                             "668405",    "14",
                             "46",        "Europe/Rome",
                             "2022-04-05"};
  // Keys must lie in 0 to 18, since nothing checks them before they index the array.
  for (const auto& [at, text] : changes) columns[at] = text;
  // The first column goes in without a tab, so 19 columns give 18 tabs and the line has no tab at
  // its end.
  std::string line = columns[0];
  for (int i = 1; i < 19; ++i) line += "\t" + columns[i];
  return line;
}

TEST(GeoNamesRow, ReadsTheColumnsOfACompleteLine) {
  const std::optional<GeoNamesRow> row = GeoNamesRow::Parse(Line());
  ASSERT_TRUE(row);
  EXPECT_EQ(row->name, "Palermo");
  EXPECT_EQ(row->asciiName, "Palermo");
  EXPECT_EQ(row->featureCode, "PPLA");
  EXPECT_EQ(row->timeZone, "Europe/Rome");
  EXPECT_DOUBLE_EQ(row->lat, 38.13205);
  EXPECT_DOUBLE_EQ(row->lon, 13.33561);
  EXPECT_EQ(row->population, 668405);
  EXPECT_EQ(row->elevation, 14);
  EXPECT_EQ(row->dem, 46);
}

struct LineCase {
  const char* what;
  std::string line;
  bool read;
};

TEST(GeoNamesRow, SkipsLinesThatAreNoCompleteRow) {
  // The cases sit on both sides of each limit: -90 is read and 90.5 is not, so the poles
  // themselves count as valid. "nan" needs its own case because each comparison with it is false,
  // and a plain range check could let it through. An empty population drops the row, whereas an
  // empty elevation only becomes zero in the test below.
  const LineCase cases[] = {
      {"a complete line", Line(), true},
      {"more columns than the dump has", Line() + "\textra", true},
      {"a column short", Line().substr(0, Line().rfind('\t')), false},
      {"a short line", "short\tline", false},
      {"no name", Line({{1, ""}}), false},
      {"a latitude that is no number", Line({{4, "north"}}), false},
      {"a latitude with trailing text", Line({{4, "38.1x"}}), false},
      {"a latitude past the pole", Line({{4, "90.5"}}), false},
      {"the pole itself", Line({{4, "-90"}}), true},
      {"a longitude past the date line", Line({{5, "-180.01"}}), false},
      {"a latitude that is not a number at all", Line({{4, "nan"}}), false},
      {"an endless longitude", Line({{5, "inf"}}), false},
      {"no population", Line({{14, ""}}), false},
      {"a negative population", Line({{14, "-5"}}), false},
  };
  for (const LineCase& c : cases)
    EXPECT_EQ(GeoNamesRow::Parse(c.line).has_value(), c.read) << c.what;
}

struct NumberCase {
  const char* what;
  std::map<int, std::string> changes;
  int population, elevation, dem;
};

TEST(GeoNamesRow, KeepsCitiesBelowTheFeaturesAndReadsMissingHeightsAsZero) {
  // The last case does not fit a 32-bit int (5000000000 against 2147483647), so the population
  // must come back capped one below kFeaturePopulation rather than wrapped or refused.
  const NumberCase cases[] = {
      {"as written", {}, 668405, 14, 46},
      {"no elevation", {{15, ""}}, 668405, 0, 46},
      {"an elevation that is no number", {{15, "high"}}, 668405, 0, 46},
      {"a terrain height with trailing text", {{16, "46m"}}, 668405, 14, 0},
      {"more people than any city", {{14, "5000000000"}}, kFeaturePopulation - 1, 14, 46},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<GeoNamesRow> row = GeoNamesRow::Parse(Line(c.changes));
    // A failed ASSERT leaves the whole test, so later cases do not run; it has to come before the
    // row is dereferenced.
    ASSERT_TRUE(row);
    EXPECT_EQ(row->population, c.population);
    EXPECT_EQ(row->elevation, c.elevation);
    EXPECT_EQ(row->dem, c.dem);
  }
}

TEST(GeoNamesRow, ReadsAFileInItsOrderAndCountsTheLinesSkipped) {
  test::TempDir dir;
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before ReadAll opens it. Binary mode keeps the mixed line ends as written.
  std::ofstream(dir / "cities.txt", std::ios::binary)
      << Line() << "\r\n"
      << "\n"
      << "\r\n"  // empty too
      << "short\tline\n"
      << Line({{1, "Enna"}, {2, "Enna"}}) << "\n"
      << Line({{1, "Nowhere"}, {4, "north"}});  // no line end at the end of the file
  std::vector<std::string> names;
  std::string error;
  const std::optional<int> skipped = GeoNamesRow::ReadAll(
      dir / "cities.txt", [&](GeoNamesRow&& row) { names.push_back(row.name); }, error);
  ASSERT_TRUE(skipped) << error;
  // The two skipped are the short line and the one with latitude "north"; the two empty lines are
  // not counted.
  EXPECT_EQ(*skipped, 2);
  EXPECT_EQ(names, (std::vector<std::string>{"Palermo", "Enna"}));
}

TEST(GeoNamesRow, SaysWhyAFileCannotBeRead) {
  test::TempDir dir;
  std::string error;
  int rows = 0;
  // An optional holding 0 would still be true, so a file without skipped lines cannot be mistaken
  // for this failure.
  EXPECT_FALSE(GeoNamesRow::ReadAll(
      dir / "missing.txt", [&](GeoNamesRow&&) { ++rows; }, error));
  EXPECT_NE(error.find("missing.txt: cannot be read"), std::string::npos) << error;
  EXPECT_EQ(rows, 0);
}

}  // namespace
}  // namespace kst
