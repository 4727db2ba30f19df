#include "tiles/HeightLegendLines.h"

#include <gtest/gtest.h>

namespace kst::test {
namespace {

TEST(HeightLegendLines, NineLinesFromZeroAndNoneAtTheTop) {
  auto lines = HeightLegendLines(0, 9000, 1000, 450);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines.front().metres, 0);
  EXPECT_EQ(lines.back().metres, 8000);
  EXPECT_FLOAT_EQ(lines.front().y, 0);
  EXPECT_FLOAT_EQ(lines.back().y, 400);  // 20 m per pixel
}

TEST(HeightLegendLines, ARangeBelowSeaLevelStartsAtZero) {
  auto lines = HeightLegendLines(-500, 4500, 1000, 500);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].metres, 0);
  EXPECT_FLOAT_EQ(lines[0].y, 50);  // 500 m above the bottom at 10 m per pixel
  EXPECT_EQ(lines[4].metres, 4000);
}

TEST(HeightLegendLines, ABottomBetweenTwoStepsStartsAtTheNextAndReachesTheTop) {
  // The Grand Canyon's range: no line below the legend at 0 m, the top's 2000 m and 2500 m in.
  auto lines = HeightLegendLines(386, 2866, 500, 248);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines.front().metres, 500);
  EXPECT_FLOAT_EQ(lines.front().y, 11.4f);  // 114 m above the bottom at 10 m per pixel
  EXPECT_EQ(lines.back().metres, 2500);
  for (const HeightLegendLine& line : lines) {
    EXPECT_GE(line.y, 0);
    EXPECT_LT(line.y, 248);
  }
}

TEST(HeightLegendLines, NothingForAStepBeyondTheRangeOrAnUnusableOne) {
  EXPECT_TRUE(HeightLegendLines(0, 900, 1000, 300).empty());
  EXPECT_TRUE(HeightLegendLines(0, 900, 0, 300).empty());
  EXPECT_TRUE(HeightLegendLines(0, 900, 100, 0).empty());
  EXPECT_TRUE(HeightLegendLines(500, 100, 100, 300).empty());
}

}  // namespace
}  // namespace kst::test
