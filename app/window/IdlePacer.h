#pragma once

namespace kst {

// How long the window's loop waits before its next frame. While the picture changes (and for a
// short while after the last drawn frame) frames come at the application's rate; once the view
// has stood still that long and no download is in flight, the loop steps the logic only a few
// times a second, and any input event wakes it at once. Frames of a scripted run (up to its last
// scripted frame, or all of them when the run counts its frames) keep the full rate, so that the
// script's frames come when it expects them.
class IdlePacer {
 public:
  // Seconds without a drawn frame after which the loop slows down.
  static constexpr double kSettleSeconds = 1.0;
  // The interval between the frames of a still view.
  static constexpr double kIdleInterval = 0.25;

  // `scriptedUpTo`: the last frame that must come at the full rate (0: none); `counted`: the
  // run stops after a number of frames, all of which keep the full rate.
  IdlePacer(long scriptedUpTo, bool counted) : scriptedUpTo_(scriptedUpTo), counted_(counted) {}

  // Tells the pacer about the frame that just ran: its number, the time (seconds, any steady
  // clock), whether a picture was put up and whether a download is in flight.
  void Frame(long frame, double now, bool drew, bool busy);
  // The interval to the next frame, given the application's own.
  double Interval(double frameInterval) const;
  // Whether the loop runs at its slow rate (it then waits for input events, not just time).
  bool idle() const { return idle_; }

 private:
  long scriptedUpTo_;
  bool counted_;
  double lastActive_ = 0;
  bool seenFrame_ = false;
  bool idle_ = false;
};

}  // namespace kst
