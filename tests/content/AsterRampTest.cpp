// The ASTER style's colour ramp (content/globe/aster-ramp.json) must be readable as a legend:
// its stops rise, and every colour along it leads back to one elevation, so the colour grows
// monotonically with the height it stands for.

#include <gtest/gtest.h>

#include "content/GlobeContent.h"

namespace kst::test {
namespace {

TEST(AsterRamp, StopsRiseAndSpanTheEarth) {
  auto ramp = AsterRamp::Load();
  ASSERT_TRUE(ramp);
  const auto& stops = ramp->stops();
  ASSERT_GE(stops.size(), 4u);
  EXPECT_LE(stops.front().metres, -10900) << "the deepest trenches need a colour";
  EXPECT_GE(stops.back().metres, 8800) << "so do the highest peaks";
  for (size_t i = 1; i < stops.size(); ++i) {
    EXPECT_LE(stops[i - 1].metres, stops[i].metres) << "stop " << i;
    // Equal elevations mark a step; two steps in a row would hide a colour.
    if (i >= 2) {
      EXPECT_LT(stops[i - 2].metres, stops[i].metres) << "stop " << i;
    }
    for (float c : stops[i].rgb) {
      EXPECT_GE(c, 0);
      EXPECT_LE(c, 255);
    }
  }
}

TEST(AsterRamp, EveryColourReadsBackAsItsElevation) {
  auto ramp = AsterRamp::Load();
  ASSERT_TRUE(ramp);
  float previous = AsterRamp::kLowest - 1;
  for (float m = AsterRamp::kLowest; m <= AsterRamp::kHighest; m += 37) {
    float back = ramp->Elevation(ramp->Color(m));
    // Read back within 1.5 % of the range: no two heights share a colour.
    EXPECT_NEAR(back, m, 0.015f * (AsterRamp::kHighest - AsterRamp::kLowest)) << m << " m";
    EXPECT_GE(back, previous) << "the read-back elevation must not fall as the height rises";
    previous = back;
  }
}

TEST(AsterRamp, SeaLevelIsASharpBoundary) {
  auto ramp = AsterRamp::Load();
  ASSERT_TRUE(ramp);
  auto sea = ramp->Color(-1), land = ramp->Color(0);
  float d = 0;
  for (int c = 0; c < 3; ++c) d += std::abs(sea[c] - land[c]);
  EXPECT_GT(d, 150) << "just below and just above sea level must look clearly different";
  EXPECT_GT(sea[2], sea[0]) << "the sea is blue";
  EXPECT_GT(land[1], land[2]) << "the lowlands are green";
}

}  // namespace
}  // namespace kst::test
