/*
 * Pins down the arithmetic that turns slider positions and a rotation in degrees into times,
 * dates, the sun's height and zone names. The checks call static functions of SunClock, so no
 * scene is needed and no test depends on another. A rotation first becomes a Greenwich instant,
 * and a zone offset then shifts that instant to local time. Inputs without a meaning give an empty
 * optional or a null pointer, which a caller must check before use.
 */
#include "globe/SunClock.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kst {
namespace {

struct LondonCase {
  const char* name;
  float degrees;
  const char* time;
  int day;  // of the calendar's first month
};

class SunClockLondon : public ::testing::TestWithParam<LondonCase> {};

TEST_P(SunClockLondon, NoonAtZeroAndAQuarterTurnIsSixHours) {
  const auto& c = GetParam();
  const auto instant = SunClock::LondonInstant(c.degrees);
  ASSERT_TRUE(instant.has_value());
  EXPECT_EQ(instant->Format("HH:mm"), c.time);
  EXPECT_EQ(instant->Day(), c.day);
}

// One hour is 15 degrees, counted from noon of the first day. 270 degrees is 18 hours, which
// passes midnight into day 2; 359 degrees is 1436 minutes, so 11:56.
INSTANTIATE_TEST_SUITE_P(Rotations, SunClockLondon,
                         ::testing::Values(LondonCase{"Noon", 0, "12:00", 1},
                                           LondonCase{"QuarterTurnEvening", 90, "18:00", 1},
                                           LondonCase{"ThreeQuartersMorning", 270, "06:00", 2},
                                           LondonCase{"AlmostAFullTurn", 359, "11:56", 2},
                                           LondonCase{"HalfTurnBackMidnight", -180, "00:00", 1}),
                         test::CaseName());

// -180 degrees is midnight of the first day, the earliest instant there is; one degree less is
// four minutes before it.
TEST(SunClockTest, ARotationBeforeTheCalendarStartHasNoTime) {
  EXPECT_FALSE(SunClock::LondonInstant(-181).has_value());
  EXPECT_FALSE(SunClock::DateOfSlider(-1).has_value());
  EXPECT_EQ(SunClock::DateOfSlider(59)->Format("MMMM dd"), "March 01");
}

TEST(SunClockTest, DeclinationFollowsTheDayOfTheYear) {
  // Day 0: the single-precision steps give about -23.15.
  const float expected =
      std::sin(((0.0f - 0.25f) + 0.02739726f) * 4.0f * 0.5f * 3.1415927f) * 23.5f;
  EXPECT_FLOAT_EQ(SunClock::Declination(0), expected);
  EXPECT_NEAR(SunClock::Declination(0), -23.15f, 0.01f);
  // The sine's argument is zero where the year's progress equals 0.25 - 0.02739726, about 81.25 /
  // 365. A quarter of a year later, at 172.5 / 365, the sine is 1 and the full 23.5 remains.
  EXPECT_NEAR(SunClock::Declination(81.25f / 365), 0, 1e-4f);
  EXPECT_NEAR(SunClock::Declination(172.5f / 365), 23.5f, 1e-4f);
}

// The new angle is degrees - speed × seconds: 359 + 4 = 363, which wraps to 3. Exactly 360 stays
// as it is.
TEST(SunClockTest, TurnWrapsOnlyAbove360) {
  EXPECT_NEAR(SunClock::Turn(359, -40, 0.1f), 3, 1e-4f);
  EXPECT_FLOAT_EQ(SunClock::Turn(360, 0, 0.1f), 360);
  EXPECT_FLOAT_EQ(SunClock::Turn(0, 10, 0.1f), -1);  // not wrapped below 0
}

TEST(SunClockTest, SpeedStepsAndTheirLabels) {
  const float speeds[] = {0, -1, -5, -10, -20, -40};
  for (int v = 0; v <= 5; ++v) {
    const auto* step = SunClock::FindSpeedStep(static_cast<float>(v));
    ASSERT_NE(step, nullptr);
    EXPECT_FLOAT_EQ(step->speed, speeds[v]);
    EXPECT_EQ(step->labelId, "OPTIONS_SUNROTATIONSPEED" + std::to_string(v));
  }
  EXPECT_EQ(SunClock::FindSpeedStep(6), nullptr);
  // Only whole slider values match a step; a value between two steps is not rounded to a
  // neighbour.
  EXPECT_EQ(SunClock::FindSpeedStep(2.5f), nullptr);
}

struct ZoneCase {
  const char* name;
  float value;
  std::optional<std::string> zone;
  int offset;
};

class SunClockZones : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(SunClockZones, NameTheOffsetFromUtc) {
  const auto& c = GetParam();
  EXPECT_EQ(SunClock::TimeZoneName(c.value), c.zone);
  EXPECT_EQ(SunClock::TimeZoneOffset(c.value), c.offset);
}

INSTANTIATE_TEST_SUITE_P(Sliders, SunClockZones,
                         ::testing::Values(ZoneCase{"London", 11, "UTC (London)", 0},
                                           ZoneCase{"East5", 16, "UTC +5", 5},
                                           ZoneCase{"West5", 6, "UTC -5", -5},
                                           ZoneCase{"West11", 0, "UTC -11", -11},
                                           ZoneCase{"BetweenSteps", 11.5f, std::nullopt,
                                                    0},  // offset 0 but not exactly 11
                                           ZoneCase{"RoundsToWest1", 10.7f, "UTC -1", -1}),
                         test::CaseName());

// Five hours before 02:00 would lie ahead of the calendar's first instant, so the time of day has
// to wrap round to 21:00.
TEST(SunClockTest, LocalTimeBeforeTheCalendarStartShowsTheSameTimeOfDay) {
  const DateTime london = *SunClock::LondonInstant(-150);  // 02:00 on the first day
  EXPECT_EQ(SunClock::LocalInstant(london, -5).Format("HH:mm"), "21:00");
  EXPECT_EQ(SunClock::LocalInstant(london, 3).Format("HH:mm"), "05:00");
}

}  // namespace
}  // namespace kst
