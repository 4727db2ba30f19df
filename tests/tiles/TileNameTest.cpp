/*
 * Checks the naming and geometry of one-degree tiles: from coordinates to a name, from a name back
 * to its corner, and from there to world and local positions. A name carries the south-west
 * corner, while both world axes run against the degrees, at ten units per degree. The cases work
 * through both signs, since the southern and western halves are where rounding and direction go
 * wrong.
 */
#include "tiles/TileName.h"

#include <gtest/gtest.h>

#include <vector>

namespace kst::test {
namespace {

TEST(TileName, FragmentCountsWholeNegativeDegreesTowardTheNextTile) {
  struct Case {
    float lat, lon;
    const char* fragment;
  };
  // A whole negative degree goes one tile further than rounding down would take it: -12.0 gives
  // S13 and -74.0 gives W075, while 0.0 stays at N00E000.
  const Case cases[] = {
      {37.5f, 14.2f, "N37E014"},   {-33.9f, 18.4f, "S34E018"}, {40.7f, -74.0f, "N40W075"},
      {0.0f, 0.0f, "N00E000"},     {-0.2f, -0.2f, "S01W001"},  {-12.0f, 179.9f, "S13E179"},
      {89.5f, -179.5f, "N89W180"}, {5.0f, 5.0f, "N05E005"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TileName::Fragment(c.lat, c.lon), c.fragment) << c.lat << ", " << c.lon;
}

TEST(TileName, CornerNamesAndTheirParse) {
  EXPECT_EQ(TileName::OfCorner(37, 14), "N37E014");
  EXPECT_EQ(TileName::OfCorner(-13, -74), "S13W074");
  EXPECT_EQ(TileName::OfCorner(0, -1), "N00W001");
  auto c = TileName::Parse("S13W074");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->lat, -13);
  EXPECT_EQ(c->lon, -74);
  // A letter that is neither of the pair counts as zero; short names or non-digits don't parse.
  c = TileName::Parse("X13Y074");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->lat, 0);
  EXPECT_EQ(c->lon, 0);
  EXPECT_FALSE(TileName::Parse("N37E01"));
  EXPECT_FALSE(TileName::Parse("N3xE014"));
}

TEST(TileName, WorldCentreOfATileLiesHalfADegreeInsideItsCorner) {
  // world x = 5 − 10 × longitude, z = 5 − 10 × latitude at the tile's middle (14.5°, 37.5°).
  EXPECT_EQ(TileName::WorldCentre(37, 14), Vec3(-140, 0, -370));
  // The middle is (-73.5°, -12.5°), so x = 5 + 735 = 740 and z = 5 + 125 = 130.
  EXPECT_EQ(TileName::WorldCentre(-13, -74), Vec3(740, 0, 130));
}

TEST(TileName, LocalPositionInsideTheTile) {
  // Local x is 5 - 10 × the degrees east of the corner: 0.25 gives 2.5. Local z does the same with
  // the degrees north: 0.5 gives 0.
  auto p = TileName::LocalPosition("N37E014", 37.5f, 14.25f);
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->x, 2.5f, 1e-4f);
  EXPECT_NEAR(p->z, 0.0f, 1e-4f);
  p = TileName::LocalPosition("S13W074", -12.3f, -73.2f);
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->x, -3.0f, 1e-4f);
  EXPECT_NEAR(p->z, -2.0f, 1e-4f);
  EXPECT_EQ(p->y, 0);
  // The south-west corner is local (+5, +5), the north-east one (−5, −5).
  p = TileName::LocalPosition("N37E014", 37, 14);
  EXPECT_EQ(*p, Vec3(5, 0, 5));
  p = TileName::LocalPosition("S13W074", -12, -73);
  EXPECT_NEAR(p->x, -5, 1e-4f);
  EXPECT_NEAR(p->z, -5, 1e-4f);
}

// The order is least longitude, greatest longitude, least latitude, greatest latitude. Corners at
// 12 to 15 east and 36 to 38 north widen to 11, 16, 35, 39. An empty list gives an inverted range,
// each least value above its greatest.
TEST(TileName, BoundsReachOneDegreeBeyondTheCorners) {
  std::vector<std::string> none;
  EXPECT_EQ(TileName::Bounds(none), Vec4(998, -998, 998, -998));
  std::vector<std::string> tiles = {"N37E014", "N38E015", "N36E012"};
  EXPECT_EQ(TileName::Bounds(tiles), Vec4(11, 16, 35, 39));
  std::vector<std::string> west = {"S13W074", "S12W073"};
  EXPECT_EQ(TileName::Bounds(west), Vec4(-75, -72, -14, -11));
}

}  // namespace
}  // namespace kst::test
