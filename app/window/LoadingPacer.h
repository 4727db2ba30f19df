#pragma once

namespace kst {

// Whether the window draws a frame while work is under way that changes the picture a little
// every frame (start-up adding the region markers twenty at a time, say) and nobody is at the
// controls: then it draws only every kInterval seconds, since on a machine of two cores
// drawing each of those frames would take most of the time and hold the work itself up. The
// first picture, frames with input (scripted input included) or soon after it and frames with
// nothing under way draw as ever.
class LoadingPacer {
 public:
  // The least time between two pictures while work is under way.
  static constexpr double kInterval = 0.3;
  // Seconds after input (a drag and the glide that follows) in which every frame draws.
  static constexpr double kAfterInput = 2.0;

  // Whether the frame at `now` (seconds, any steady clock) may draw; `busy`: work under way
  // that moves on with every frame.
  bool MayDraw(double now, bool busy) const;
  void Input(double now);
  // A picture was drawn at `now`.
  void Drew(double now);

 private:
  bool drawn_ = false;
  bool hadInput_ = false;
  double lastDrawn_ = 0;
  double lastInput_ = 0;
};

}  // namespace kst
