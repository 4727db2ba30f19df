#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kst {

// Writes RGBA8 pictures as PNG files.
class PngWriter {
 public:
  // `rgba` holds width × height × 4 bytes, bottom row first (as OpenGL reads them); the file
  // shows the top row first, as pictures are seen, in RGB when every pixel is opaque and in RGBA
  // otherwise. False with an error log line when the file can't be written.
  static bool WriteBottomUp(const std::string& path, int width, int height,
                            const std::vector<uint8_t>& rgba);
};

}  // namespace kst
