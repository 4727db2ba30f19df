/*
 * Picks the loop's frame interval from the time since the last active frame.
 */
#include "app/window/IdlePacer.h"

#include <algorithm>

namespace kst {

void IdlePacer::Frame(long frame, double now, bool drew, bool busy) {
  // The first call counts as active, whatever `now` starts at.
  if (!seenFrame_ || drew || busy || counted_ || frame <= scriptedUpTo_) lastActive_ = now;
  seenFrame_ = true;
  idle_ = now - lastActive_ >= kSettleSeconds;
}

double IdlePacer::Interval(double frameInterval) const {
  return idle_ ? std::max(frameInterval, kIdleInterval) : frameInterval;
}

}  // namespace kst
