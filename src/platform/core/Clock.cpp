/*
 * Counts frames and adds up their time for the logic. Tick measures the time since the previous
 * tick and hands it to Advance, which moves count, time and delta together.
 */
#include "platform/core/Clock.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace kst {

Clock& Clock::Current() {
  static Clock clock;
  return clock;
}

void Clock::Advance(double seconds) {
  KST_ASSERT(seconds >= 0.0 && std::isfinite(seconds),
             "Clock::Advance: a frame takes a finite time of at least 0");
  // The total grows by the capped step too: with the default limit a 2-second stall adds only a
  // third of a second.
  const double step = std::min(seconds, maxDeltaTime_);
  ++frameCount_;
  time_ += step;
  delta_ = static_cast<float>(step);
}

void Clock::Tick(TimePoint now) {
  double seconds = 0.0;
  if (lastTick_) seconds = std::max(0.0, std::chrono::duration<double>(now - *lastTick_).count());
  lastTick_ = now;
  Advance(seconds);
}

void Clock::Reset() {
  // The two settings outlive the reset; the last tick does not.
  const int rate = targetFrameRate_;
  const double maxDelta = maxDeltaTime_;
  *this = Clock();
  targetFrameRate_ = rate;
  maxDeltaTime_ = maxDelta;
}

double Clock::FrameInterval() const {
  return targetFrameRate_ > 0 ? 1.0 / targetFrameRate_ : 0.0;
}

void Clock::SetMaxDeltaTime(double seconds) {
  KST_ASSERT(seconds > 0.0, "Clock::SetMaxDeltaTime: the limit must be positive");
  maxDeltaTime_ = seconds;
}

}  // namespace kst
