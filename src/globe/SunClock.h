#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/text/DateTime.h"

namespace kst {

// The arithmetic of the sun step: Greenwich time from the sun's rotation, the declination on a
// day of the year, the speed option's steps and the time-zone label. Single precision where the
// results must match the engine's figures digit for digit.
class SunClock {
 public:
  struct SpeedStep {
    float sliderValue;
    float speed;  // degrees per second by which SunRotatonDegrees falls
    std::string_view labelId;
  };

  // Greenwich time: the calendar instant zero plus rotation / 360 × 24 + 12 hours (0° is noon).
  // None for a rotation of −180° or less, which would lie before the calendar's start.
  static std::optional<DateTime> LondonInstant(float sunRotationDegrees);
  // The calendar instant zero plus the date slider's days ("MMMM dd" gives the day of the
  // year); none for a negative value.
  static std::optional<DateTime> DateOfSlider(float dateSliderValue);
  // sin(((progress − 0.25) + 10/365) × 2π) × 23.5: 0 at day 81.25, +23.5 at day 172.5.
  static float Declination(float yearProgress);
  // The rotation after a frame: it falls by speed × seconds and comes back by 360 once it has
  // passed 360 (it is not wrapped below 0).
  static float Turn(float sunRotationDegrees, float speed, float frameSeconds);
  // The step of the speed slider's value; none for a value that is not one of the six steps.
  static const SpeedStep* FindSpeedStep(float sliderValue);
  // The hours by which the time zone of the slider's value differs from Greenwich (11 is UTC).
  static int TimeZoneOffset(float timeZoneSliderValue);
  // Greenwich time shifted by the zone's hours. Only the time of day is shown; an instant that
  // would fall before the calendar's start is taken a day later.
  static DateTime LocalInstant(const DateTime& london, int offsetHours);
  // "UTC (London)", "UTC -5", "UTC +3"; none when the offset is 0 but the value is not exactly
  // 11 (the label then keeps its text).
  static std::optional<std::string> TimeZoneName(float timeZoneSliderValue);
};

}  // namespace kst
