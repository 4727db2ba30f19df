/*
 * Limits drawing during ongoing work by the times of the last picture and last input.
 */
#include "app/window/LoadingPacer.h"

namespace kst {

bool LoadingPacer::MayDraw(double now, bool busy) const {
  if (!busy || !drawn_) return true;
  if (hadInput_ && now - lastInput_ < kAfterInput) return true;
  // After a picture at 5.0, 5.2 is refused and 5.4 allowed.
  return now - lastDrawn_ >= kInterval;
}

void LoadingPacer::Input(double now) {
  hadInput_ = true;
  lastInput_ = now;
}

void LoadingPacer::Drew(double now) {
  drawn_ = true;
  lastDrawn_ = now;
}

}  // namespace kst
