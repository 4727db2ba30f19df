/*
 * Replays frames with given times against a LoadingPacer and compares its permission to draw with
 * the expected one. Each frame goes through the same loop: report input, ask, and report the
 * drawing if it was allowed, so the pacer's answers feed back into its later state.
 */
#include "app/window/LoadingPacer.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/CaseName.h"

namespace kst {
namespace {

struct Step {
  double time;
  bool busy;
  bool input;
  bool mayDraw;  // expected; a frame that may draw draws
};

struct PacerCase {
  const char* name;
  std::vector<Step> steps;  // one frame each
};

constexpr double kGap = LoadingPacer::kInterval;
constexpr double kAfter = LoadingPacer::kAfterInput;

const PacerCase kCases[] = {
    {"the first picture draws at once though work is under way",
     {{0, true, false, true}, {0.03, true, false, false}, {0.06, true, false, false}}},
    {"while work is under way pictures come once an interval",
     {{0, true, false, true},
      {0.1, true, false, false},
      {kGap - 0.01, true, false, false},
      {kGap, true, false, true},
      {kGap + 0.1, true, false, false},
      {2 * kGap, true, false, true}}},
    {"the frame after the work has ended draws at once",
     {{0, true, false, true}, {0.1, true, false, false}, {0.13, false, false, true}}},
    {"input and the time after it draw every frame",
     {{0, true, false, true},
      {0.1, true, true, true},
      {0.13, true, false, true},
      {0.1 + kAfter - 0.01, true, false, true},
      {0.1 + kAfter + 0.01, true, false, false}}},
    {"nothing under way draws every frame",
     {{0, false, false, true}, {0.03, false, false, true}, {0.06, false, false, true}}},
};

class LoadingPacerCases : public ::testing::TestWithParam<PacerCase> {};

TEST_P(LoadingPacerCases, DrawsWhenAllowed) {
  const PacerCase& c = GetParam();
  LoadingPacer pacer;
  for (const Step& s : c.steps) {
    // Input goes in before the question because the frame that brings it must draw too: at 0.1 s
    // under work, the rows expect true with input and false without.
    if (s.input) pacer.Input(s.time);
    const bool may = pacer.MayDraw(s.time, s.busy);
    EXPECT_EQ(may, s.mayDraw) << "the frame at " << s.time;
    // Only drawn frames are reported, so a refused frame at 0.1 s does not push back the next
    // picture, still due at kGap.
    if (may) pacer.Drew(s.time);
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, LoadingPacerCases, ::testing::ValuesIn(kCases), test::CaseName());

}  // namespace
}  // namespace kst
