#include "app/render/PngWriter.h"

#include <zlib.h>

#include <cstdlib>

namespace {

// zlib's best compression for the picture data: a screen picture of the globe comes out about a
// quarter smaller than with the writer's own compressor.
unsigned char* Deflate(unsigned char* data, int size, int* outSize, int /*quality*/) {
  uLongf length = compressBound(static_cast<uLong>(size));
  auto* out = static_cast<unsigned char*>(std::malloc(length));
  if (!out) return nullptr;
  if (compress2(out, &length, data, static_cast<uLong>(size), Z_BEST_COMPRESSION) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outSize = static_cast<int>(length);
  return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS Deflate
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/core/Log.h"

namespace kst {

bool PngWriter::WriteBottomUp(const std::string& path, int width, int height,
                              const std::vector<uint8_t>& rgba) {
  KST_ASSERT(width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * height * 4,
             "PngWriter::WriteBottomUp: the pixels do not match the size");
  // An opaque picture (every frame of the screen) goes without its alpha channel, which would
  // only make the file larger.
  bool opaque = true;
  for (size_t i = 3; i < rgba.size() && opaque; i += 4) opaque = rgba[i] == 255;
  std::vector<uint8_t> rgb;
  if (opaque) {
    rgb.reserve(rgba.size() / 4 * 3);
    for (size_t i = 0; i < rgba.size(); i += 4)
      rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
  }
  const int channels = opaque ? 3 : 4;
  const uint8_t* pixels = opaque ? rgb.data() : rgba.data();
  // The writer flips the rows on the way out; nothing else in the program writes PNG files.
  stbi_flip_vertically_on_write(1);
  if (!stbi_write_png(path.c_str(), width, height, channels, pixels, width * channels)) {
    Log::Error("Screenshot: can't write " + path);
    return false;
  }
  return true;
}

}  // namespace kst
