/*
 * Builds, splits and shifts instants held as one 64-bit tick count. The private constructor checks
 * nothing, so FromTicks, FromDate, AddTicks and AddScaled assert their input or result before they
 * call it. Calendar parts go through the day number, ticks_ / kTicksPerDay, while clock parts come
 * from division and remainder. The fractional Add methods differ only in the unit they pass to
 * AddScaled. Objects are not changed; each addition returns a new one.
 */
#include "platform/text/DateTime.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/text/DateTimeFormat.h"

namespace kst {
namespace {

constexpr std::int64_t kMillisecondsPerSecond = 1000;
constexpr std::int64_t kMillisecondsPerMinute = 60 * kMillisecondsPerSecond;
constexpr std::int64_t kMillisecondsPerHour = 60 * kMillisecondsPerMinute;
constexpr std::int64_t kMillisecondsPerDay = 24 * kMillisecondsPerHour;
// No amount of this many milliseconds or more fits the calendar.
constexpr double kMaxMilliseconds = double(Calendar::kDayCount * kMillisecondsPerDay);

}  // namespace

DateTime DateTime::FromTicks(std::int64_t ticks) {
  KST_ASSERT(ticks >= 0 && ticks <= kMaxTicks, "DateTime::FromTicks: ticks outside years 1..9999");
  return DateTime(ticks);
}

DateTime DateTime::FromDate(int year, int month, int day, int hour, int minute, int second,
                            int millisecond) {
  KST_ASSERT(hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
                 millisecond >= 0 && millisecond < 1000,
             "DateTime::FromDate: time of day out of range");
  // DayNumber asserts that the date exists, so only the time of day is checked above.
  const std::int64_t days = Calendar::DayNumber(Calendar::Date{year, month, day});
  return DateTime(days * kTicksPerDay + hour * kTicksPerHour + minute * kTicksPerMinute +
                  second * kTicksPerSecond + millisecond * kTicksPerMillisecond);
}

Calendar::Date DateTime::Date() const {
  return Calendar::FromDayNumber(ticks_ / kTicksPerDay);
}

int DateTime::DayOfYear() const {
  return Calendar::DayIndexInYear(Date()) + 1;
}
int DateTime::DayOfWeek() const {
  // The weekday follows from the day number alone, so no Date is built.
  return Calendar::DayOfWeek(ticks_ / kTicksPerDay);
}
int DateTime::Hour() const {
  return int(TicksOfDay() / kTicksPerHour);
}
int DateTime::Minute() const {
  // The remainder can be taken over the whole count because a day holds a whole number of minutes;
  // Second and Millisecond rely on the same fact.
  return int(ticks_ / kTicksPerMinute % 60);
}
int DateTime::Second() const {
  return int(ticks_ / kTicksPerSecond % 60);
}
int DateTime::Millisecond() const {
  return int(ticks_ / kTicksPerMillisecond % 1000);
}

DateTime DateTime::AddTicks(std::int64_t ticks) const {
  // Compares against the room left on either side instead of testing the sum, which could overflow
  // for a large argument. Both bounds fit, as ticks_ lies in 0..kMaxTicks.
  KST_ASSERT(ticks <= kMaxTicks - ticks_ && ticks >= -ticks_,
             "DateTime::AddTicks: result outside years 1..9999");
  return DateTime(ticks_ + ticks);
}

DateTime DateTime::AddScaled(double value, std::int64_t millisecondsPerUnit,
                             const char* message) const {
  const double scaled = value * double(millisecondsPerUnit);
  // The negated test also catches NaN.
  KST_ASSERT(std::fabs(scaled) < kMaxMilliseconds, message);
  // The cast cuts toward zero, so half a unit is first added away from zero: -2.5 becomes -3.0 and
  // then -3. The check above must come first, because casting a double that doesn't fit the
  // integer type is undefined.
  const auto milliseconds = static_cast<std::int64_t>(scaled + (scaled >= 0 ? 0.5 : -0.5));
  // The same check keeps this product within 64 bits: fewer than about 3.2e14 milliseconds times
  // 10000.
  const std::int64_t ticks = milliseconds * kTicksPerMillisecond;
  // The amount alone fitted the calendar, but added to ticks_ it may still leave it at either end.
  KST_ASSERT(ticks <= kMaxTicks - ticks_ && ticks >= -ticks_, message);
  return DateTime(ticks_ + ticks);
}

DateTime DateTime::AddMilliseconds(double value) const {
  return AddScaled(value, 1, "DateTime::AddMilliseconds: result outside years 1..9999");
}

DateTime DateTime::AddSeconds(double value) const {
  return AddScaled(value, kMillisecondsPerSecond,
                   "DateTime::AddSeconds: result outside years 1..9999");
}

DateTime DateTime::AddMinutes(double value) const {
  return AddScaled(value, kMillisecondsPerMinute,
                   "DateTime::AddMinutes: result outside years 1..9999");
}

DateTime DateTime::AddHours(double value) const {
  return AddScaled(value, kMillisecondsPerHour, "DateTime::AddHours: result outside years 1..9999");
}

DateTime DateTime::AddDays(double value) const {
  return AddScaled(value, kMillisecondsPerDay, "DateTime::AddDays: result outside years 1..9999");
}

std::string DateTime::Format(std::string_view pattern) const {
  return DateTimeFormat::Format(*this, pattern);
}

}  // namespace kst
