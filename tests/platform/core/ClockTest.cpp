/*
 * Checks a frame clock that turns given steps (Advance) or time points (Tick) into a frame count,
 * a delta and a running total. The tests make up their time points, so no result depends on how
 * fast they run.
 */
#include "platform/core/Clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kst {
namespace {

TEST(Clock, FixedStepsCountFramesAndTime) {
  Clock clock;
  EXPECT_EQ(clock.frameCount(), 0);
  EXPECT_EQ(clock.timeSinceStart(), 0.0);
  EXPECT_EQ(clock.deltaTime(), 0.0f);
  for (int i = 0; i < 30; ++i) clock.Advance(1.0 / 30.0);
  EXPECT_EQ(clock.frameCount(), 30);
  // Thirty additions of 1/30 collect rounding errors, so the sum is compared with a tolerance.
  EXPECT_NEAR(clock.timeSinceStart(), 1.0, 1e-12);
  EXPECT_EQ(clock.deltaTime(), float(1.0 / 30.0));
  // A step of zero still counts as a frame.
  clock.Advance(0.0);
  EXPECT_EQ(clock.frameCount(), 31);
  EXPECT_EQ(clock.deltaTime(), 0.0f);
}

TEST(Clock, LongFramesCountAsTheMaximumDelta) {
  Clock clock;
  clock.Advance(5.0);
  EXPECT_FLOAT_EQ(clock.deltaTime(), 1.0f / 3.0f);
  // The total grows by the shortened delta, not by the five seconds passed in.
  EXPECT_NEAR(clock.timeSinceStart(), 1.0 / 3.0, 1e-12);
  clock.SetMaxDeltaTime(10.0);
  clock.Advance(5.0);
  EXPECT_EQ(clock.deltaTime(), 5.0f);
}

TEST(Clock, TicksMeasureTheMonotonicClock) {
  Clock clock;
  const Clock::TimePoint start{std::chrono::seconds(1000)};
  // The first tick only sets the reference point, so its delta is zero.
  clock.Tick(start);
  EXPECT_EQ(clock.frameCount(), 1);
  EXPECT_EQ(clock.deltaTime(), 0.0f);
  clock.Tick(start + std::chrono::milliseconds(50));
  EXPECT_FLOAT_EQ(clock.deltaTime(), 0.05f);
  // This point lies 10 ms before the last one; the delta becomes zero and the total stays at 0.05.
  clock.Tick(start + std::chrono::milliseconds(40));  // never backwards
  EXPECT_EQ(clock.deltaTime(), 0.0f);
  EXPECT_NEAR(clock.timeSinceStart(), 0.05, 1e-12);
  clock.Reset();
  // Reset forgets the reference point, so the long gap before this tick is not counted.
  clock.Tick(start + std::chrono::seconds(9));
  EXPECT_EQ(clock.deltaTime(), 0.0f);
  EXPECT_EQ(clock.frameCount(), 1);
}

TEST(Clock, TargetFrameRateGivesTheFrameInterval) {
  Clock clock;
  EXPECT_EQ(clock.FrameInterval(), 0.0);
  clock.SetTargetFrameRate(30);
  EXPECT_DOUBLE_EQ(clock.FrameInterval(), 1.0 / 30.0);
  clock.Advance(0.01);
  clock.Reset();  // the cap is a setting, not frame state
  EXPECT_EQ(clock.targetFrameRate(), 30);
  EXPECT_EQ(clock.frameCount(), 0);
  // A negative rate means no cap, as before any rate was set.
  clock.SetTargetFrameRate(-1);
  EXPECT_EQ(clock.FrameInterval(), 0.0);
}

TEST(Clock, CurrentIsOneClock) {
  Clock& a = Clock::Current();
  Clock& b = Clock::Current();
  EXPECT_EQ(&a, &b);
}

TEST(ClockDeath, NegativeOrNonFiniteStepsAreCallersBugs) {
  Clock clock;
  EXPECT_DEATH(clock.Advance(-0.1), "Clock::Advance");
  EXPECT_DEATH(clock.Advance(std::nan("")), "Clock::Advance");
  EXPECT_DEATH(clock.SetMaxDeltaTime(0), "Clock::SetMaxDeltaTime");
}

}  // namespace
}  // namespace kst
