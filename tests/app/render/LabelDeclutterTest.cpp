// Which labels the decluttering draws: boxes on the screen with their ranks, as tables of cases.
#include "app/render/LabelDeclutter.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/CaseName.h"

namespace kst {
namespace {

using Label = LabelDeclutter::Label;

// A box of 2 × 1 with its lower-left corner at (x, y).
Label At(float x, float y, int priority, int population = 0) {
  return {{x, y}, {x + 2, y + 1}, priority, population};
}

struct DeclutterCase {
  const char* name;
  std::vector<Label> labels;
  std::vector<bool> drawn;
};

const DeclutterCase kCases[] = {
    {"apart: all drawn", {At(0, 0, 6), At(5, 0, 6), At(0, 5, 6)}, {true, true, true}},
    {"edges touching do not overlap", {At(0, 0, 6), At(2, 0, 6), At(0, 1, 6)}, {true, true, true}},
    {"higher priority stays", {At(0, 0, 6, 9000000), At(1, 0.5f, 10, 100)}, {false, true}},
    {"same priority: larger population stays",
     {At(0, 0, 8, 250000), At(1, 0, 8, 3000000)},
     {false, true}},
    {"equal ranks: the earlier stays", {At(0, 0, 7, 500), At(0.5f, 0.5f, 7, 500)}, {true, false}},
    {"a left-out label blocks nothing",
     // A hides B, B would hide C, A and C do not meet: A and C are drawn.
     {At(0, 0, 10), At(1.5f, 0, 8), At(3, 0, 6)},
     {true, false, true}},
    {"one country over a crowd of towns",
     {At(0, 0, 6), At(0.5f, 0.2f, 6, 10), At(1, 0.4f, 7), At(0.2f, 0.1f, 20)},
     {false, false, false, true}},
    {"far apart on a large screen", {At(-500, -500, 6), At(500, 500, 6)}, {true, true}},
    {"no labels", {}, {}},
};

class Declutter : public ::testing::TestWithParam<DeclutterCase> {};

TEST_P(Declutter, DrawsEachLabelThatNoLabelOfHigherRankCovers) {
  const DeclutterCase& c = GetParam();
  EXPECT_EQ(LabelDeclutter::Drawn(c.labels), c.drawn);
}

INSTANTIATE_TEST_SUITE_P(Cases, Declutter, ::testing::ValuesIn(kCases), test::CaseName());

TEST(Declutter, AThousandStackedLabelsLeaveTheFirstOfTheHighestRank) {
  std::vector<Label> labels;
  for (int i = 0; i < 1000; ++i) labels.push_back(At(0.001f * i, 0, 6 + i % 3, i % 7));
  const std::vector<bool> drawn = LabelDeclutter::Drawn(labels);
  // Priority 8 at i % 3 == 2; the largest population among them (6) first at i = 20.
  for (size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(drawn[i], i == 20) << i;
}

}  // namespace
}  // namespace kst
