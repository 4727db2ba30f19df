/*
 * Plays made-up frame sequences through an IdlePacer and checks, after each frame, both its idle
 * state and the interval it gives back. A table row sets up one pacer and feeds it all its steps,
 * so each expectation rests on the frames before it. Times are plain numbers handed in rather than
 * read from a clock, which lets a row sit exactly on the settling limit or jump a minute ahead.
 */
#include "app/window/IdlePacer.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/CaseName.h"

namespace kst {
namespace {

struct Step {
  double time;
  bool drew;
  bool busy;
  bool idleAfter;
};

struct PacerCase {
  const char* name;
  // Frames count from 1, so 0 scripts none. With 3, the frame at 10 s is the last scripted one and
  // settling starts there, giving idle at 10 + kSettle.
  long scriptedUpTo;
  bool counted;
  std::vector<Step> steps;  // frames 1, 2, … at these times
};

constexpr double kRate = 1.0 / 30;
constexpr double kSettle = IdlePacer::kSettleSeconds;

const PacerCase kCases[] = {
    {"a still view slows down once it has stood a second",
     0,
     false,
     {{0, true, false, false},
      {0.5, false, false, false},
      {kSettle - 0.01, false, false, false},
      {kSettle, false, false, true},
      {kSettle + 2, false, false, true}}},
    {"a drawn frame brings the full rate back",
     0,
     false,
     {{0, true, false, false},
      {2, false, false, true},
      {2.1, true, false, false},
      {2.1 + kSettle, false, false, true}}},
    {"the first frame counts as active even when it draws nothing",
     0,
     false,
     {{0, false, false, false},
      {kSettle - 0.01, false, false, false},
      {kSettle, false, false, true}}},
    {"a download in flight keeps the full rate",
     0,
     false,
     {{0, true, false, false},
      {3, false, true, false},
      {3 + kSettle - 0.01, false, false, false},
      {3 + kSettle, false, false, true}}},
    {"scripted frames keep the full rate up to the last of them",
     3,
     false,
     {{0, true, false, false},
      {5, false, false, false},
      {10, false, false, false},
      {10 + kSettle, false, false, true}}},
    {"a run that counts its frames never slows down",
     0,
     true,
     {{0, true, false, false}, {5, false, false, false}, {60, false, false, false}}},
};

class IdlePacerCases : public ::testing::TestWithParam<PacerCase> {};

TEST_P(IdlePacerCases, SlowsDownOnlyWhenNothingHappens) {
  const PacerCase& c = GetParam();
  IdlePacer pacer(c.scriptedUpTo, c.counted);
  long frame = 0;
  for (const Step& s : c.steps) {
    pacer.Frame(++frame, s.time, s.drew, s.busy);
    EXPECT_EQ(pacer.idle(), s.idleAfter) << "frame " << frame << " at " << s.time << " s";
    // The slow rate waits the idle interval; the full rate the application's own.
    EXPECT_DOUBLE_EQ(pacer.Interval(kRate), s.idleAfter ? IdlePacer::kIdleInterval : kRate);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, IdlePacerCases, ::testing::ValuesIn(kCases), test::CaseName());

TEST(IdlePacer, AnApplicationRateSlowerThanTheIdleOneIsKept) {
  IdlePacer pacer(0, false);
  pacer.Frame(1, 0, true, false);
  pacer.Frame(2, 5, false, false);
  // Must hold first: a pacer at full rate would give back 1.0 as well, and the next check would
  // prove nothing about idling.
  ASSERT_TRUE(pacer.idle());
  EXPECT_DOUBLE_EQ(pacer.Interval(1.0), 1.0);
}

}  // namespace
}  // namespace kst
