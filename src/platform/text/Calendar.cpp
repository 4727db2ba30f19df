/*
 * Converts between dates and a running day count by integer arithmetic, and looks up English
 * names. DayNumber adds up the days of the years, months and days before a date. FromDayNumber
 * undoes this by peeling off 400-, 100-, 4- and 1-year blocks, then leaves the rest to
 * FromDayIndexInYear. Both directions take their month lengths from DaysBeforeMonth, so they stay
 * each other's inverse. There is no state beyond constant tables.
 */
#include "platform/text/Calendar.h"

#include <algorithm>
#include <array>

#include "platform/core/Log.h"

namespace kst {
namespace {

// Days before each month (and, last, before the next year) in a common year; a leap year adds
// one from March on.
constexpr std::array<int, 13> kDaysBeforeMonth = {0,   31,  59,  90,  120, 151, 181,
                                                  212, 243, 273, 304, 334, 365};
constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 12> kMonthAbbreviations = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 7> kDayAbbreviations = {"Sun", "Mon", "Tue", "Wed",
                                                               "Thu", "Fri", "Sat"};

// The Gregorian cycle: 400 years of 146097 days, 100 years of 36524, 4 years of 1461.
constexpr std::int64_t kDaysPer400Years = 146097;
constexpr std::int64_t kDaysPer100Years = 36524;
constexpr std::int64_t kDaysPer4Years = 1461;
constexpr std::int64_t kDaysPerYear = 365;

// Accepts month 13 as well, which gives the length of the year; DaysInMonth needs that for
// December. The leap day counts from March on, so month 3 of 2024 gives 59 + 1 = 60.
int DaysBeforeMonth(int year, int month) {
  return kDaysBeforeMonth[size_t(month - 1)] + ((month > 2 && Calendar::IsLeapYear(year)) ? 1 : 0);
}

void CheckMonth(int month, const char* message) {
  KST_ASSERT(month >= 1 && month <= 12, message);
}

}  // namespace

bool Calendar::IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int Calendar::DaysInYear(int year) {
  return IsLeapYear(year) ? 366 : 365;
}

int Calendar::DaysInMonth(int year, int month) {
  CheckMonth(month, "Calendar::DaysInMonth: month must lie in 1..12");
  // The start of the next month minus the start of this one: for February 2024, 60 - 31 = 29.
  return DaysBeforeMonth(year, month + 1) - DaysBeforeMonth(year, month);
}

std::int64_t Calendar::DayNumber(const Date& date) {
  // The month is tested before DaysInMonth is called, since && stops at the first false term.
  KST_ASSERT(date.year >= kMinYear && date.year <= kMaxYear && date.month >= 1 &&
                 date.month <= 12 && date.day >= 1 &&
                 date.day <= DaysInMonth(date.year, date.month),
             "Calendar::DayNumber: no such date");
  // Counts the complete years before this one, with their leap days as y/4 - y/100 + y/400. For
  // March 1, 2000, y is 1999: 729635 + 499 - 19 + 4 + 60 + 1 - 1 = 730179.
  const std::int64_t y = date.year - 1;
  return y * kDaysPerYear + y / 4 - y / 100 + y / 400 + DaysBeforeMonth(date.year, date.month) +
         date.day - 1;
}

Calendar::Date Calendar::FromDayNumber(std::int64_t n) {
  KST_ASSERT(n >= 0 && n < kDayCount, "Calendar::FromDayNumber: day outside years 1..9999");
  const std::int64_t cycles400 = n / kDaysPer400Years;
  n %= kDaysPer400Years;
  // The last day of a 400-year cycle belongs to its fourth century (and its last year).
  const std::int64_t cycles100 = std::min<std::int64_t>(n / kDaysPer100Years, 3);
  n -= cycles100 * kDaysPer100Years;
  // No cap is needed here: even the longest century has 36525 days, so its last index, 36524,
  // still gives 24.
  const std::int64_t cycles4 = n / kDaysPer4Years;
  n %= kDaysPer4Years;
  // The last day of a leap year has index 1460 in its 4-year block, and 1460 / 365 would give a
  // fifth year. The cap at 3 leaves 365, which is December 31.
  const std::int64_t years = std::min<std::int64_t>(n / kDaysPerYear, 3);
  n -= years * kDaysPerYear;

  Date date;
  date.year = int(cycles400 * 400 + cycles100 * 100 + cycles4 * 4 + years + 1);
  return FromDayIndexInYear(date.year, int(n));
}

int Calendar::DayIndexInYear(const Date& date) {
  return int(DayNumber(date) - DayNumber(Date{date.year, 1, 1}));
}

Calendar::Date Calendar::FromDayIndexInYear(int year, int dayIndex) {
  KST_ASSERT(dayIndex >= 0 && dayIndex < DaysInYear(year),
             "Calendar::FromDayIndexInYear: day index outside the year");
  // Stops at the last month that starts on or before the index. Index 365 of 2024 ends at month
  // 12, which starts at 335, so the day is 365 - 335 + 1 = 31.
  int month = 1;
  while (month < 12 && DaysBeforeMonth(year, month + 1) <= dayIndex) ++month;
  return Date{year, month, dayIndex - DaysBeforeMonth(year, month) + 1};
}

int Calendar::DayOfWeek(std::int64_t dayNumber) {
  // Day 0 is a Monday, hence the shift by one. January 1, 2000 is day 730119, and 730120 % 7 = 6,
  // a Saturday.
  return int((dayNumber + 1) % 7);
}

std::string_view Calendar::MonthName(int month) {
  CheckMonth(month, "Calendar::MonthName: month must lie in 1..12");
  // The view refers to a string literal, so it stays valid for the whole run.
  return kMonthNames[size_t(month - 1)];
}

std::string_view Calendar::AbbreviatedMonthName(int month) {
  CheckMonth(month, "Calendar::AbbreviatedMonthName: month must lie in 1..12");
  return kMonthAbbreviations[size_t(month - 1)];
}

std::string_view Calendar::DayName(int dayOfWeek) {
  KST_ASSERT(dayOfWeek >= 0 && dayOfWeek < 7, "Calendar::DayName: day of week must lie in 0..6");
  return kDayNames[size_t(dayOfWeek)];
}

std::string_view Calendar::AbbreviatedDayName(int dayOfWeek) {
  KST_ASSERT(dayOfWeek >= 0 && dayOfWeek < 7,
             "Calendar::AbbreviatedDayName: day of week must lie in 0..6");
  return kDayAbbreviations[size_t(dayOfWeek)];
}

}  // namespace kst
