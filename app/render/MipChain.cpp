/*
 * Builds a picture's smaller versions on the CPU by repeated 2 × 2 averaging. Make keeps level 0
 * and feeds each finished level to Halve until both sides are one texel. Levels and Make both
 * shrink by integer division, so the count reserved beforehand matches the length of the chain.
 */
#include "app/render/MipChain.h"

#include <algorithm>
#include <cstddef>

namespace kst {

int MipChain::Levels(int width, int height) {
  int levels = 1;
  // The longer side alone decides, as the shorter one just waits at 1: 5 × 2 goes through 5, 2, 1
  // and has 3 levels.
  for (int size = std::max(width, height); size > 1; size /= 2) ++levels;
  return levels;
}

std::vector<uint8_t> MipChain::Halve(const uint8_t* rgba, int width, int height) {
  const int w = std::max(1, width / 2), h = std::max(1, height / 2);
  // Along a side of one texel both taps are that texel.
  const int stepX = width > 1 ? 1 : 0, stepY = height > 1 ? 1 : 0;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < h; ++y) {
    const uint8_t* a = rgba + static_cast<size_t>(2 * y) * row;
    const uint8_t* b = a + stepY * row;
    uint8_t* o = out.data() + static_cast<size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x) {
      const size_t left = static_cast<size_t>(2 * x) * 4, right = left + stepX * 4;
      // The + 2 rounds to nearest: texels 1, 1, 1, 0 give (3 + 2) / 4 = 1, where plain division
      // gives 0.
      for (int c = 0; c < 4; ++c)
        o[x * 4 + c] =
            static_cast<uint8_t>((a[left + c] + a[right + c] + b[left + c] + b[right + c] + 2) / 4);
    }
  }
  return out;
}

std::vector<std::vector<uint8_t>> MipChain::Make(std::vector<uint8_t> level0, int width,
                                                 int height) {
  std::vector<std::vector<uint8_t>> levels;
  levels.reserve(static_cast<size_t>(Levels(width, height)));
  levels.push_back(std::move(level0));
  while (width > 1 || height > 1) {
    // Width and height must still be those of the last level here, so they shrink only afterwards.
    levels.push_back(Halve(levels.back().data(), width, height));
    width = std::max(1, width / 2);
    height = std::max(1, height / 2);
  }
  return levels;
}

}  // namespace kst
