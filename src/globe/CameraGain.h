#pragma once

#include <limits>
#include <span>

namespace kst {

// Piecewise-constant gains of the orbit camera, looked up by its speed factor (or, for the speed
// factor's own divisor, by the camera's distance). A band applies to values below `upTo`, or up
// to and including it when `inclusive` is set; the first band that applies wins. A band with
// `passThrough` yields the looked-up value itself instead of `gain`.
struct GainBand {
  float upTo;
  bool inclusive;
  float gain;
  bool passThrough = false;
};

inline constexpr float kGainUnbounded = std::numeric_limits<float>::infinity();

// The gain of the first band that applies to `value`; the last band's gain when none does
// (NaN or values above every bound).
float LookUpGain(std::span<const GainBand> bands, float value);

// Divisor of the speed factor of a camera that zooms by distance, by that distance: slow near its
// point, fast far away.
inline constexpr GainBand kSpeedDivisorBands[] = {
    {2, false, 250},
    {10, false, 50},
    {kGainUnbounded, true, 10},
};

// Touch panning gain by speed factor; exactly 2 has a band of its own.
inline constexpr GainBand kTouchPanBands[] = {
    {1, false, 0.05f},
    {2, false, 0.125f},
    {2, true, 0.5f},
    {kGainUnbounded, true, 0.25f},
};

// One-finger orbit gain by speed factor; between 1 and 2 the factor itself.
inline constexpr GainBand kTouchOrbitBands[] = {
    {0.5f, false, 0.5f},
    {1, false, 1},
    {2, true, 0, true},
    {kGainUnbounded, true, 1.5f},
};

// Pinch zoom gain by speed factor; between 1 and 2 the factor itself.
inline constexpr GainBand kPinchBands[] = {
    {0.5f, false, 0.25f},
    {1, false, 0.5f},
    {2, true, 0, true},
    {kGainUnbounded, true, 0.75f},
};

}  // namespace kst
