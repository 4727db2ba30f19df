// The mip levels made on the CPU for pictures decoded off the GL thread.
#include "app/render/MipChain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/CaseName.h"

namespace kst {
namespace {

struct ChainCase {
  const char* name;
  int width, height;
  std::vector<std::pair<int, int>> sizes;  // of every level, the first included
};

const ChainCase kChains[] = {
    {"Square", 4, 4, {{4, 4}, {2, 2}, {1, 1}}},
    {"Wide", 8, 2, {{8, 2}, {4, 1}, {2, 1}, {1, 1}}},
    {"OddSides", 5, 3, {{5, 3}, {2, 1}, {1, 1}}},
    {"OneColumn", 1, 4, {{1, 4}, {1, 2}, {1, 1}}},
    {"OneTexel", 1, 1, {{1, 1}}},
};

class MipChainSizes : public ::testing::TestWithParam<ChainCase> {};

TEST_P(MipChainSizes, EveryLevelHalvesDownToOneTexel) {
  const ChainCase& c = GetParam();
  const std::vector<uint8_t> level0(static_cast<size_t>(c.width) * c.height * 4, 7);
  const auto levels = MipChain::Make(level0, c.width, c.height);
  ASSERT_EQ(levels.size(), c.sizes.size());
  EXPECT_EQ(MipChain::Levels(c.width, c.height), static_cast<int>(c.sizes.size()));
  for (size_t i = 0; i < levels.size(); ++i) {
    EXPECT_EQ(levels[i].size(), static_cast<size_t>(c.sizes[i].first) * c.sizes[i].second * 4)
        << "level " << i;
    // An even picture stays even at every level.
    for (const uint8_t v : levels[i]) ASSERT_EQ(v, 7) << "level " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, MipChainSizes, ::testing::ValuesIn(kChains), test::CaseName());

// One RGBA texel of a picture, row by row.
std::vector<uint8_t> Texels(std::initializer_list<std::array<uint8_t, 4>> texels) {
  std::vector<uint8_t> out;
  for (const auto& t : texels) out.insert(out.end(), t.begin(), t.end());
  return out;
}

TEST(MipChainHalve, EachTexelIsTheRoundedMeanOfTheFourItCovers) {
  // 4 × 2: two blocks of 2 × 2.
  const auto picture = Texels({{0, 0, 0, 255},
                               {255, 0, 0, 255},
                               {10, 20, 30, 40},
                               {11, 21, 31, 41},
                               {0, 0, 0, 255},
                               {0, 255, 0, 0},
                               {12, 22, 32, 42},
                               {13, 23, 33, 43}});
  EXPECT_EQ(MipChain::Halve(picture.data(), 4, 2), Texels({{64, 64, 0, 191}, {12, 22, 32, 42}}));
}

TEST(MipChainHalve, AnOddSideLeavesItsLastTexelsOutAndAOneTexelSideCountsItTwice) {
  // 3 × 1: the first two texels make the one texel of the next level.
  const auto row = Texels({{100, 0, 0, 0}, {200, 0, 0, 0}, {255, 255, 255, 255}});
  EXPECT_EQ(MipChain::Halve(row.data(), 3, 1), Texels({{150, 0, 0, 0}}));
  // 1 × 2: one column of two.
  const auto column = Texels({{10, 0, 0, 0}, {21, 0, 0, 0}});
  EXPECT_EQ(MipChain::Halve(column.data(), 1, 2), Texels({{16, 0, 0, 0}}));
}

}  // namespace
}  // namespace kst
