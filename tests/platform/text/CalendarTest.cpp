/*
 * Checks conversion between dates and day numbers, where day 0 is January 1 of year 1, along with
 * year lengths and English names. Known dates pin the absolute values, while round trips over many
 * days show that both directions agree.
 */
#include "platform/text/Calendar.h"

#include <gtest/gtest.h>

namespace kst {
namespace {

TEST(Calendar, LeapYearsAndMonthLengths) {
  EXPECT_TRUE(Calendar::IsLeapYear(2024));
  EXPECT_TRUE(Calendar::IsLeapYear(2000));
  EXPECT_FALSE(Calendar::IsLeapYear(1900));
  EXPECT_FALSE(Calendar::IsLeapYear(1));
  EXPECT_EQ(Calendar::DaysInMonth(2023, 2), 28);
  EXPECT_EQ(Calendar::DaysInMonth(2024, 2), 29);
  EXPECT_EQ(Calendar::DaysInMonth(2024, 12), 31);
  EXPECT_EQ(Calendar::DaysInMonth(2024, 4), 30);
  int total = 0;
  for (int m = 1; m <= 12; ++m) total += Calendar::DaysInMonth(2024, m);
  EXPECT_EQ(total, Calendar::DaysInYear(2024));
}

TEST(Calendar, DayNumbersRoundTripAcrossTheWholeRange) {
  // Every day of a few centuries around the tricky 100- and 400-year boundaries, then a stride
  // over the whole range.
  auto check = [](std::int64_t n) {
    const Calendar::Date d = Calendar::FromDayNumber(n);
    // ASSERT_EQ returns from the lambda only, so the loops go on to the remaining days after a
    // failure.
    ASSERT_EQ(Calendar::DayNumber(d), n) << d.year << '-' << d.month << '-' << d.day;
  };
  const std::int64_t from = Calendar::DayNumber({1599, 1, 1});
  const std::int64_t to = Calendar::DayNumber({2001, 12, 31});
  // Covers 1700, 1800 and 1900, which are not leap years, and 1600 and 2000, which are.
  for (std::int64_t n = from; n <= to; ++n) check(n);
  for (std::int64_t n = 0; n < Calendar::kDayCount; n += 997) check(n);
  // The stride of 997 does not land on the last day, so it is checked by itself.
  check(Calendar::kDayCount - 1);
  EXPECT_EQ(Calendar::FromDayNumber(Calendar::kDayCount - 1), (Calendar::Date{9999, 12, 31}));
  EXPECT_EQ(Calendar::FromDayNumber(Calendar::DayNumber({2000, 12, 31})),
            (Calendar::Date{2000, 12, 31}));
}

TEST(Calendar, DayIndexInYearCountsFromZero) {
  EXPECT_EQ(Calendar::FromDayIndexInYear(1, 0), (Calendar::Date{1, 1, 1}));
  // January and February of a common year take up 31 + 28 = 59 days, indices 0 to 58, so 59 is
  // March 1. In a leap year it is February 29.
  EXPECT_EQ(Calendar::FromDayIndexInYear(1, 59), (Calendar::Date{1, 3, 1}));
  EXPECT_EQ(Calendar::FromDayIndexInYear(2024, 59), (Calendar::Date{2024, 2, 29}));
  EXPECT_EQ(Calendar::FromDayIndexInYear(2024, 365), (Calendar::Date{2024, 12, 31}));
  EXPECT_EQ(Calendar::DayIndexInYear({2023, 12, 31}), 364);
  EXPECT_EQ(Calendar::DayIndexInYear({2023, 1, 1}), 0);
}

TEST(Calendar, EnglishNames) {
  EXPECT_EQ(Calendar::MonthName(1), "January");
  EXPECT_EQ(Calendar::MonthName(9), "September");
  EXPECT_EQ(Calendar::AbbreviatedMonthName(12), "Dec");
  EXPECT_EQ(Calendar::DayName(0), "Sunday");
  EXPECT_EQ(Calendar::AbbreviatedDayName(3), "Wed");
  // Day 0 is a Monday, and weekdays count from Sunday as 0.
  EXPECT_EQ(Calendar::DayOfWeek(0), 1);
}

TEST(CalendarDeath, OutOfRangeIsACallersBug) {
  EXPECT_DEATH(Calendar::MonthName(13), "Calendar::MonthName");
  // 2023 has 365 days, so 364 is its last index and 365 the first one refused.
  EXPECT_DEATH(Calendar::FromDayIndexInYear(2023, 365), "Calendar::FromDayIndexInYear");
  EXPECT_DEATH(Calendar::FromDayNumber(-1), "Calendar::FromDayNumber");
}

}  // namespace
}  // namespace kst
