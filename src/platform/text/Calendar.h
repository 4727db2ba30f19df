#pragma once

#include <cstdint>
#include <string_view>

namespace kst {

// The proleptic Gregorian calendar from January 1 of year 1 to December 31 of year 9999, with
// the culture's English month and day names. Days are counted from 0 for January 1 of year 1,
// which was a Monday.
class Calendar {
 public:
  struct Date {
    int year = 1;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    friend bool operator==(const Date&, const Date&) = default;
  };

  static constexpr int kMinYear = 1;
  static constexpr int kMaxYear = 9999;
  // Days from January 1 of year 1 to January 1 of year 10000.
  static constexpr std::int64_t kDayCount = 3652059;

  static bool IsLeapYear(int year);
  static int DaysInYear(int year);
  static int DaysInMonth(int year, int month);

  // Day number (0 = January 1 of year 1) of a date; the date must exist.
  static std::int64_t DayNumber(const Date& date);
  static Date FromDayNumber(std::int64_t dayNumber);

  // Day of the year counted from 0 for January 1 (so 59 is March 1 in a common year, February
  // 29 in a leap year) to and from a date of the given year.
  static int DayIndexInYear(const Date& date);
  static Date FromDayIndexInYear(int year, int dayIndex);

  // 0 = Sunday … 6 = Saturday.
  static int DayOfWeek(std::int64_t dayNumber);

  static std::string_view MonthName(int month);               // "January"
  static std::string_view AbbreviatedMonthName(int month);    // "Jan"
  static std::string_view DayName(int dayOfWeek);             // "Sunday"
  static std::string_view AbbreviatedDayName(int dayOfWeek);  // "Sun"
};

}  // namespace kst
