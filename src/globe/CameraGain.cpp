/*
 * Scans the bands in order, so they must be listed by rising bound.
 */
#include "globe/CameraGain.h"

#include "platform/core/Log.h"

namespace kst {

float LookUpGain(std::span<const GainBand> bands, float value) {
  KST_ASSERT(!bands.empty(), "LookUpGain: needs at least one band");
  for (const GainBand& band : bands) {
    // With kTouchPanBands, 2 fails the exclusive second band and matches the inclusive third,
    // giving 0.5.
    if (value < band.upTo || (band.inclusive && value == band.upTo))
      return band.passThrough ? value : band.gain;
  }
  const GainBand& last = bands.back();
  return last.passThrough ? value : last.gain;
}

}  // namespace kst
