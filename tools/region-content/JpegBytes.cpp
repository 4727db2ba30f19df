/*
 * Turns a raster of floats into a JPEG in memory: samples are packed into 8-bit pixels, which the
 * encoder compresses and hands back through a callback.
 */
#include "tools/region-content/JpegBytes.h"

#include <algorithm>
#include <cmath>

// The writer's functions stay private to this file (the raster code has its own copy).
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace kst {

std::vector<std::uint8_t> JpegBytes(const Raster& raster, int quality) {
  std::vector<unsigned char> pixels;
  pixels.reserve(static_cast<size_t>(raster.width()) * raster.height() * raster.channels());
  // Row outermost and channel innermost gives the interleaved layout the encoder reads. A sample
  // of 0.5 becomes 127.5 and rounds to 128; 1.2 is clamped and gives 255.
  for (int y = 0; y < raster.height(); ++y)
    for (int x = 0; x < raster.width(); ++x)
      for (int c = 0; c < raster.channels(); ++c)
        pixels.push_back(static_cast<unsigned char>(
            std::lround(std::clamp(raster.at(x, y, c), 0.0f, 1.0f) * 255.0f)));
  std::vector<std::uint8_t> out;
  // The callback appends because the encoder delivers one image in several pieces.
  stbi_write_jpg_to_func(
      [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        auto* p = static_cast<const std::uint8_t*>(data);
        bytes->insert(bytes->end(), p, p + size);
      },
      &out, raster.width(), raster.height(), raster.channels(), pixels.data(), quality);
  return out;
}

}  // namespace kst
