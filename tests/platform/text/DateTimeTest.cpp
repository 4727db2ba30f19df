/*
 * Checks an instant held as a count of 100-nanosecond ticks from the start of year 1: how it is
 * built, moved, split into fields and formatted. Most tests add an offset or build a date, then
 * compare ticks or formatted text. Calls that would leave the range, and patterns that cannot be
 * read, must end the program with a message naming the function.
 */
#include "platform/text/DateTime.h"

#include <gtest/gtest.h>

namespace kst {
namespace {

TEST(DateTime, InstantZeroIsJanuaryFirstOfYearOne) {
  const DateTime zero;
  EXPECT_EQ(zero.ticks(), 0);
  EXPECT_EQ(zero.Year(), 1);
  EXPECT_EQ(zero.Month(), 1);
  EXPECT_EQ(zero.Day(), 1);
  EXPECT_EQ(zero.DayOfYear(), 1);
  EXPECT_EQ(zero.DayOfWeek(), 1);  // a Monday
  EXPECT_EQ(zero.Format("HH:mm"), "00:00");
  EXPECT_EQ(zero.Format("MMMM dd"), "January 01");
}

struct HoursCase {
  float sunDegrees;
  const char* time;
  int day;
};

TEST(DateTime, HoursAfterInstantZeroGiveTheTimeOfDay) {
  // hours = degrees / 360 × 24 + 12, summed in single precision and added as a double.
  const HoursCase cases[] = {
      {0.0f, "12:00", 1},   {90.0f, "18:00", 1},  {180.0f, "00:00", 2},
      {270.0f, "06:00", 2}, {-90.0f, "06:00", 1}, {7.5f, "12:30", 1},
  };
  for (const auto& c : cases) {
    // 270 degrees gives 18 + 12 = 30 hours, which is 06:00 on day 2. -90 gives -6 + 12 = 6 hours,
    // still on day 1.
    const float hours = c.sunDegrees / 360.0f * 24.0f + 12.0f;
    const DateTime t = DateTime().AddHours(double(hours));
    EXPECT_EQ(t.Format("HH:mm"), c.time) << c.sunDegrees;
    EXPECT_EQ(t.Day(), c.day) << c.sunDegrees;
  }
}

struct DayCase {
  double days;
  const char* text;
};

TEST(DateTime, DaysAfterInstantZeroGiveMonthAndDay) {
  // The day count is zero-based: 31 + 28 = 59 days lead to March 1. The fraction in 59.75 only
  // moves the clock to 18:00, so the date stays the same.
  const DayCase cases[] = {
      {0, "January 01"},   {30, "January 31"},   {31, "February 01"},
      {58, "February 28"}, {59, "March 01"},     {59.75, "March 01"},
      {180, "June 30"},    {364, "December 31"}, {365, "January 01"},  // year 2
  };
  for (const auto& c : cases) EXPECT_EQ(DateTime().AddDays(c.days).Format("MMMM dd"), c.text);
}

TEST(DateTime, FractionsRoundToWholeMilliseconds) {
  const DateTime base = DateTime::FromDate(2000, 1, 1);
  // A third of an hour has no exact double, but rounding to whole milliseconds gives exactly
  // 1200000 ms, or 20 minutes.
  EXPECT_EQ(base.AddHours(1.0 / 3).ticks() - base.ticks(), 20 * DateTime::kTicksPerMinute);
  EXPECT_EQ(base.AddSeconds(0.0004).ticks(), base.ticks());
  // Half a millisecond rounds away from zero in both directions, while 0.4 ms above is dropped.
  EXPECT_EQ(base.AddSeconds(0.0005).ticks() - base.ticks(), DateTime::kTicksPerMillisecond);
  EXPECT_EQ(base.AddSeconds(-0.0005).ticks() - base.ticks(), -DateTime::kTicksPerMillisecond);
  EXPECT_EQ(base.AddMinutes(-90).Format("yyyy-MM-dd HH:mm"), "1999-12-31 22:30");
  // 12.9999999 hours is 46799999.64 ms, which rounds up to 13:00.
  EXPECT_EQ(DateTime().AddHours(12.9999999).Format("HH:mm:ss.fff"), "13:00:00.000");
  // AddTicks does not round to milliseconds, so a single tick survives.
  EXPECT_EQ(base.AddTicks(1).ticks() - base.ticks(), 1);
  EXPECT_EQ(base.AddMilliseconds(1.5).Millisecond(), 2);
}

TEST(DateTime, KnownInstants) {
  // The Unix epoch in ticks.
  EXPECT_EQ(DateTime::FromDate(1970, 1, 1).ticks(), 621355968000000000);
  // Day 0 is a Monday (1). The epoch lies 719162 days later, 3 more than a whole number of weeks,
  // so the result is 1 + 3 = 4.
  EXPECT_EQ(DateTime::FromDate(1970, 1, 1).DayOfWeek(), 4);  // Thursday
  EXPECT_EQ(DateTime::FromDate(2000, 1, 1).DayOfWeek(), 6);  // Saturday
  EXPECT_EQ(DateTime::FromDate(2024, 12, 31).DayOfYear(), 366);
  const DateTime last = DateTime::FromTicks(DateTime::kMaxTicks);
  EXPECT_EQ(last.Format("yyyy-MM-dd HH:mm:ss.fffffff"), "9999-12-31 23:59:59.9999999");
  EXPECT_EQ(last.DayOfWeek(), 5);  // Friday
}

TEST(DateTime, FieldsOfAnInstant) {
  const DateTime t = DateTime::FromDate(2009, 6, 15, 13, 45, 30, 617);
  EXPECT_EQ(t.Year(), 2009);
  EXPECT_EQ(t.Month(), 6);
  EXPECT_EQ(t.Day(), 15);
  EXPECT_EQ(t.Hour(), 13);
  EXPECT_EQ(t.Minute(), 45);
  EXPECT_EQ(t.Second(), 30);
  EXPECT_EQ(t.Millisecond(), 617);
  // Counts from 1, unlike Calendar::DayIndexInYear: 151 days up to the end of May plus 15 make
  // 166.
  EXPECT_EQ(t.DayOfYear(), 166);
  EXPECT_EQ(t.DayOfWeek(), 1);
  EXPECT_LT(t, t.AddTicks(1));
}

struct PatternCase {
  const char* pattern;
  const char* expected;
};

TEST(DateTimeFormat, CustomAndStandardPatterns) {
  // Hour 13 tells the 24-hour fields from the 12-hour ones, and .617 shows that short fractions
  // are cut, not rounded: "ff" gives 61.
  const DateTime t = DateTime::FromDate(2009, 6, 15, 13, 45, 30, 617);
  // A single letter selects a whole standard pattern, so "d" is a full date; "%d" makes it the
  // custom day field. An empty pattern acts like "G". Quotes and a backslash mark literal text.
  const PatternCase cases[] = {
      {"HH:mm", "13:45"},
      {"MMMM dd", "June 15"},
      {"dd/MM/yyyy", "15/06/2009"},
      {"ddd, MMM d", "Mon, Jun 15"},
      {"dddd", "Monday"},
      {"%d", "15"},
      {"%M", "6"},
      {"%y", "9"},
      {"yy", "09"},
      {"yyyyy", "02009"},
      {"h:mm:ss.ff t", "1:45:30.61 P"},
      {"hh tt", "01 PM"},
      {"ss.FFF", "30.617"},
      {"ss.fffffff", "30.6170000"},
      {"'Time:' HH\\h", "Time: 13h"},
      {"\"quoted\" mm", "quoted 45"},
      {"HH.mm.ss", "13.45.30"},
      {"d", "6/15/2009"},
      {"D", "Monday, June 15, 2009"},
      {"f", "Monday, June 15, 2009 1:45 PM"},
      {"G", "6/15/2009 1:45:30 PM"},
      {"", "6/15/2009 1:45:30 PM"},
      {"M", "June 15"},
      {"t", "1:45 PM"},
      {"T", "1:45:30 PM"},
      {"y", "June 2009"},
      {"s", "2009-06-15T13:45:30"},
      {"u", "2009-06-15 13:45:30Z"},
      {"o", "2009-06-15T13:45:30.6170000"},
      {"R", "Mon, 15 Jun 2009 13:45:30 GMT"},
  };
  for (const auto& c : cases) EXPECT_EQ(t.Format(c.pattern), c.expected) << c.pattern;
}

TEST(DateTimeFormat, ShortFieldsAndMidnight) {
  const DateTime t = DateTime::FromDate(2021, 3, 7, 9, 5, 7);
  EXPECT_EQ(t.Format("H.m.s"), "9.5.7");  // a time stamp without leading zeros
  EXPECT_EQ(t.Format("ss.FFF"), "07");    // "." goes with the empty fraction
  // Hours 0 and 12 both show as 12 on the 12-hour clock, and only the AM or PM tells them apart.
  EXPECT_EQ(DateTime::FromDate(2021, 3, 7).Format("h tt"), "12 AM");
  EXPECT_EQ(DateTime::FromDate(2021, 3, 7, 12).Format("h tt"), "12 PM");
}

TEST(DateTimeDeath, CallersBugsStopTheProgram) {
  // The second argument must match the error output, so these lines also fix which function
  // reports the error. An invalid date passed to FromDate, for one, is reported by
  // Calendar::DayNumber.
  EXPECT_DEATH(DateTime().AddHours(-1), "DateTime::AddHours");
  // Four million days is more than the roughly 3.65 million between year 1 and the end of year
  // 9999.
  EXPECT_DEATH(DateTime().AddDays(4e6), "DateTime::AddDays");
  // NaN makes every ordered comparison false, so a range test that only looks for values too small
  // or too large would let it through.
  EXPECT_DEATH(DateTime().AddSeconds(std::numeric_limits<double>::quiet_NaN()),
               "DateTime::AddSeconds");
  EXPECT_DEATH(DateTime::FromTicks(DateTime::kMaxTicks).AddTicks(1), "DateTime::AddTicks");
  EXPECT_DEATH(DateTime::FromDate(2023, 2, 29), "Calendar::DayNumber");
  // An unsupported letter and an unclosed quote end the program; neither is copied to the output
  // as literal text.
  EXPECT_DEATH(DateTime().Format("z"), "DateTimeFormat::Format");
  EXPECT_DEATH(DateTime().Format("Q"), "DateTimeFormat::Format");
  EXPECT_DEATH(DateTime().Format("'open"), "DateTimeFormat::Format");
}

}  // namespace
}  // namespace kst
