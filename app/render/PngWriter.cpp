#include "app/render/PngWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/core/Log.h"

namespace kst {

bool PngWriter::WriteBottomUp(const std::string& path, int width, int height,
                              const std::vector<uint8_t>& rgba) {
  KST_ASSERT(width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * height * 4,
             "PngWriter::WriteBottomUp: the pixels do not match the size");
  // The writer flips the rows on the way out; nothing else in the program writes PNG files.
  stbi_flip_vertically_on_write(1);
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    Log::Error("Screenshot: can't write " + path);
    return false;
  }
  return true;
}

}  // namespace kst
