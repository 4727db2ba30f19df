#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/Calendar.h"

namespace kst {

// An instant of the calendar without time zone: ticks of 100 nanoseconds since January 1 of
// year 1, 00:00 (the calendar instant zero, which a default-constructed value holds), up to the
// last tick of December 31, 9999. Leaving that range is a caller's bug.
class DateTime {
 public:
  static constexpr std::int64_t kTicksPerMillisecond = 10'000;
  static constexpr std::int64_t kTicksPerSecond = 1000 * kTicksPerMillisecond;
  static constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
  static constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
  static constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;
  static constexpr std::int64_t kMaxTicks = Calendar::kDayCount * kTicksPerDay - 1;

  constexpr DateTime() = default;
  static DateTime FromTicks(std::int64_t ticks);
  static DateTime FromDate(int year, int month, int day, int hour = 0, int minute = 0,
                           int second = 0, int millisecond = 0);

  std::int64_t ticks() const { return ticks_; }
  Calendar::Date Date() const;
  int Year() const { return Date().year; }
  int Month() const { return Date().month; }
  int Day() const { return Date().day; }
  int DayOfYear() const;  // 1 for January 1
  int DayOfWeek() const;  // 0 = Sunday
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  std::int64_t TicksOfDay() const { return ticks_ % kTicksPerDay; }

  DateTime AddTicks(std::int64_t ticks) const;
  // Fractional amounts are rounded to the nearest whole millisecond (half away from zero)
  // before they are added, so AddHours(1.0 / 3) adds 1200000 ms exactly.
  DateTime AddMilliseconds(double value) const;
  DateTime AddSeconds(double value) const;
  DateTime AddMinutes(double value) const;
  DateTime AddHours(double value) const;
  DateTime AddDays(double value) const;

  // Formats with a custom date and time pattern such as "HH:mm" or "MMMM dd" (see
  // DateTimeFormat for the letters).
  std::string Format(std::string_view pattern) const;

  friend constexpr auto operator<=>(DateTime, DateTime) = default;

 private:
  explicit constexpr DateTime(std::int64_t ticks) : ticks_(ticks) {}
  DateTime AddScaled(double value, std::int64_t millisecondsPerUnit, const char* message) const;

  std::int64_t ticks_ = 0;
};

}  // namespace kst
