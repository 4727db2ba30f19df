#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace kst {

// Frame time for the logic: the number of the current frame, the time since start at the
// beginning of the frame and the time the previous frame took. The frame loop moves it on once
// at the start of every frame, by a fixed step (Advance, for tests and headless runs) or from the
// monotonic clock (Tick). A fresh clock stands at frame 0, time 0, delta 0; each move adds one
// frame. A step longer than MaxDeltaTime (a stall in a debugger, a dragged window) counts as
// MaxDeltaTime, so one slow frame cannot throw the logic far ahead.
//
// The target frame rate caps how often frames run: FrameInterval() is the shortest time between
// two frame starts that the window loop keeps to. The logic itself never waits for it.
class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  static constexpr double kDefaultMaxDeltaTime = 1.0 / 3.0;

  // The engine's one clock.
  static Clock& Current();

  std::int64_t frameCount() const { return frameCount_; }
  double timeSinceStart() const { return time_; }
  float deltaTime() const { return delta_; }

  // Moves on one frame that took `seconds` (at least 0).
  void Advance(double seconds);
  // Moves on one frame ending at `now`; the first tick after Reset takes no time.
  void Tick(TimePoint now);
  void Reset();

  // Frames per second to keep to; 0 or less means uncapped.
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }
  // 1 / target frame rate in seconds; 0 when uncapped.
  double FrameInterval() const;

  double maxDeltaTime() const { return maxDeltaTime_; }
  void SetMaxDeltaTime(double seconds);

 private:
  std::int64_t frameCount_ = 0;
  double time_ = 0.0;
  float delta_ = 0.0f;
  int targetFrameRate_ = 0;
  double maxDeltaTime_ = kDefaultMaxDeltaTime;
  std::optional<TimePoint> lastTick_;
};

}  // namespace kst
