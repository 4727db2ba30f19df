/*
 * Tests the catalogue's text handling without a scene. Text goes through Lines, then Fields, then
 * Parse, which gives an entry or a reason why there is none. WaitsBefore and PictureIndex are
 * checked apart from that path, as they decide the frame split and whether a picture number can be
 * used.
 */
#include "markers/TileMapCatalogue.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace kst::test {
namespace {

// Returns the entries that parse, in line order. Bad lines are dropped together with their reason.
std::vector<TileMapCatalogue::Entry> ParseAll(std::string_view text) {
  std::vector<TileMapCatalogue::Entry> out;
  auto lines = TileMapCatalogue::Lines(text);
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string why;
    if (auto e = TileMapCatalogue::Parse(TileMapCatalogue::Fields(lines[i]), why))
      out.push_back(*e);
  }
  return out;
}

TEST(TileMapCatalogue, FortyFiveLinesTakeThreeFrames) {
  // Frame 1 handles lines 1–19, frame 2 lines 20–39, frame 3 lines 40–45.
  std::vector<int> frameOf(46, 0);
  int frame = 1;
  for (size_t i = 1; i <= 45; ++i) {
    if (TileMapCatalogue::WaitsBefore(i)) ++frame;
    frameOf[i] = frame;
  }
  EXPECT_EQ(frameOf[1], 1);
  EXPECT_EQ(frameOf[19], 1);
  EXPECT_EQ(frameOf[20], 2);
  EXPECT_EQ(frameOf[39], 2);
  EXPECT_EQ(frameOf[40], 3);
  EXPECT_EQ(frameOf[45], 3);
}

TEST(TileMapCatalogue, WindowsLineEndsGiveTheSameLevelsAndIds) {
  const std::string unix_ =
      "lon,lat,key,picture,level\n14.0,37.5,SIC,1,loader_sizilien\n-112.1,36.1,GC,25,"
      "loader_grandcanyon\n";
  std::string windows;
  for (char c : unix_) {
    if (c == '\n') windows += '\r';
    windows += c;
  }
  auto a = ParseAll(unix_);
  // The byte order mark stands in front of the header line, so this text differs from the first in
  // its start as well as in its line ends.
  auto b = ParseAll("\xEF\xBB\xBF" + windows);
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].level, b[i].level);
    EXPECT_EQ(a[i].AsciName(), b[i].AsciName());
    EXPECT_EQ(a[i].picture, b[i].picture);
  }
  EXPECT_EQ(b[1].level, "loader_grandcanyon");
  EXPECT_EQ(b[1].AsciName(), "LOADER_GRANDCANYON");
  EXPECT_EQ(b[1].key, "GC");  // the node name is built from the key, not the level
  EXPECT_FLOAT_EQ(b[1].lon, -112.1f);
  EXPECT_FLOAT_EQ(b[1].lat, 36.1f);
}

// A line needs at least five fields and two finite coordinates. Further fields are ignored, and a
// bad picture number does not refuse the line.
TEST(TileMapCatalogue, MalformedLinesAreSkippedWithAReasonAndTheOthersStay) {
  struct Case {
    const char* line;
    bool parses;
  };
  const Case cases[] = {
      {"", false},
      {"14.0,37.5,SIC,1", false},
      {"east,37.5,SIC,1,loader_sizilien", false},
      {"14.0,,SIC,1,loader_sizilien", false},
      {"14.0,NaN,SIC,1,loader_sizilien", false},
      {"14.0,37.5,SIC,1,loader_sizilien", true},
      {"14.0,37.5,SIC,1,loader_sizilien,extra,fields", true},
      {"14.0,37.5,SIC,not-a-number,loader_sizilien", true},  // only the picture is missing
  };
  for (const Case& c : cases) {
    std::string why;
    auto e = TileMapCatalogue::Parse(TileMapCatalogue::Fields(c.line), why);
    EXPECT_EQ(e.has_value(), c.parses) << c.line;
    if (!e) {
      // The reason must be filled in whenever there is no entry.
      EXPECT_FALSE(why.empty()) << c.line;
    }
  }
  // ",,,,," style lines have enough fields but no coordinates, so they fail like "bad line" does.
  // The last line has no line feed and is still read, which leaves loader_uk and loader_spain.
  auto all = ParseAll("h\nbad line\n1,2,A,0,loader_uk\n,,,,\n3,4,B,1,loader_spain");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].level, "loader_spain");
}

// The second argument is the number of pictures, so with 3 the valid numbers run from 0 to 2. The
// value 40000 is below 50000 but above 32767, the largest signed 16-bit number, and is refused for
// that.
TEST(TileMapCatalogue, PictureIndexMustNameAPicture) {
  EXPECT_EQ(TileMapCatalogue::PictureIndex("0", 3), 0u);
  EXPECT_EQ(TileMapCatalogue::PictureIndex("2", 3), 2u);
  EXPECT_FALSE(TileMapCatalogue::PictureIndex("3", 3));
  EXPECT_FALSE(TileMapCatalogue::PictureIndex("-1", 3));
  EXPECT_FALSE(TileMapCatalogue::PictureIndex("1.5", 3));
  EXPECT_FALSE(TileMapCatalogue::PictureIndex("40000", 50000));  // not a 16-bit number
  EXPECT_FALSE(TileMapCatalogue::PictureIndex("", 3));
}

}  // namespace
}  // namespace kst::test
