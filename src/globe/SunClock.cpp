/*
 * Converts slider positions and the sun's angle into calendar instants, a declination, speeds and
 * time-zone labels. The functions keep no state: results depend on the arguments and constants
 * alone, so the caller stores the angle and feeds it back through Turn frame by frame. Where a
 * value has no answer, the result is an empty optional or a null pointer.
 */
#include "globe/SunClock.h"

#include <array>
#include <cmath>

namespace kst {
namespace {

constexpr std::array kSpeedSteps{
    SunClock::SpeedStep{0, 0, "OPTIONS_SUNROTATIONSPEED0"},
    SunClock::SpeedStep{1, -1, "OPTIONS_SUNROTATIONSPEED1"},
    SunClock::SpeedStep{2, -5, "OPTIONS_SUNROTATIONSPEED2"},
    SunClock::SpeedStep{3, -10, "OPTIONS_SUNROTATIONSPEED3"},
    SunClock::SpeedStep{4, -20, "OPTIONS_SUNROTATIONSPEED4"},
    SunClock::SpeedStep{5, -40, "OPTIONS_SUNROTATIONSPEED5"},
};

constexpr float kUtcSliderValue = 11;
constexpr float kPi = 3.1415927f;
constexpr float kTenDaysOfYear = 0.02739726f;  // 10 / 365
constexpr float kAxialTilt = 23.5f;

}  // namespace

std::optional<DateTime> SunClock::LondonInstant(float sunRotationDegrees) {
  const float hours = sunRotationDegrees / 360.0f * 24.0f + 12.0f;
  // The negated test also turns away NaN, which a plain hours < 0 would let through.
  if (!(hours >= 0)) return std::nullopt;
  return DateTime().AddHours(static_cast<double>(hours));
}

std::optional<DateTime> SunClock::DateOfSlider(float dateSliderValue) {
  if (!(dateSliderValue >= 0)) return std::nullopt;
  return DateTime().AddDays(static_cast<double>(dateSliderValue));
}

float SunClock::Declination(float yearProgress) {
  // Each step rounds to single precision, in this order, as the figures of the options expect.
  float x = yearProgress - 0.25f;
  x = x + kTenDaysOfYear;
  x = x * 4.0f;
  x = x * 0.5f;
  x = x * kPi;
  return std::sin(x) * kAxialTilt;
}

float SunClock::Turn(float sunRotationDegrees, float speed, float frameSeconds) {
  float degrees = sunRotationDegrees - speed * frameSeconds;
  // A negative speed raises the angle: 350° at −40 for half a second gives 370°, wrapped to 10°.
  // Only one full turn is taken off per call.
  if (degrees > 360) degrees -= 360;
  return degrees;
}

DateTime SunClock::LocalInstant(const DateTime& london, int offsetHours) {
  const std::int64_t shift = offsetHours * DateTime::kTicksPerHour;
  // At 03:00 on the first day, −5 hours would give −2; the added day makes it 22:00.
  if (london.ticks() + shift < 0) return london.AddTicks(shift + DateTime::kTicksPerDay);
  return london.AddTicks(shift);
}

const SunClock::SpeedStep* SunClock::FindSpeedStep(float sliderValue) {
  for (const SpeedStep& step : kSpeedSteps)
    if (step.sliderValue == sliderValue) return &step;
  return nullptr;
}

int SunClock::TimeZoneOffset(float timeZoneSliderValue) {
  // The cast follows truncation toward zero, so 5.7 counts as 5 and gives −6.
  return static_cast<int>(std::trunc(timeZoneSliderValue)) - static_cast<int>(kUtcSliderValue);
}

std::optional<std::string> SunClock::TimeZoneName(float timeZoneSliderValue) {
  if (timeZoneSliderValue == kUtcSliderValue) return std::string("UTC (London)");
  const int offset = TimeZoneOffset(timeZoneSliderValue);
  if (offset < 0) return "UTC " + std::to_string(offset);
  if (offset > 0) return "UTC +" + std::to_string(offset);
  return std::nullopt;
}

}  // namespace kst
