#pragma once

#include <cstdint>
#include <vector>

namespace kst {

// The mip levels of an RGBA8 picture made on the CPU, so that a picture decoded off the GL
// thread arrives with its whole chain and the driver has nothing to filter (a software driver
// makes the levels on the GL thread, at a cost of several times the upload).
class MipChain {
 public:
  // The levels of a full chain down to one texel.
  static int Levels(int width, int height);
  // The next level of a width × height picture: max(1, size / 2) in each direction, each texel
  // the rounded mean of the 2 × 2 texels it covers (the last row or column of an odd side is
  // left out; along a side of one texel that texel counts twice).
  static std::vector<uint8_t> Halve(const uint8_t* rgba, int width, int height);
  // Level 0 (moved in) followed by every smaller level.
  static std::vector<std::vector<uint8_t>> Make(std::vector<uint8_t> level0, int width, int height);
};

}  // namespace kst
