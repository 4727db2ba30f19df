#include "app/render/TextureCache.h"

#include <epoxy/gl.h>

#include <cmath>

#include "platform/render/Texture.h"

namespace kst {
namespace {

struct Filter {
  GLint min;
  GLint minWithMipmaps;
  GLint mag;
  // Up to this level of detail the mipmapped filter samples level 0 alone, as `min` does.
  float levelZeroUpTo;
};
// Indexed by Texture::FilterMode.
constexpr Filter kFilters[] = {
    {GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, 0.5f},
    {GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, 0.5f},
    {GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, 0.0f},
};
// What the rasteriser's level of detail may exceed the caller's bound by (its derivatives come
// from the triangles' texture coordinates, not from the exact mapping).
constexpr float kLodMargin = 0.1f;
// Indexed by Texture::WrapMode.
constexpr GLint kWraps[] = {GL_REPEAT, GL_CLAMP_TO_EDGE};

size_t PixelBytes(int w, int h) {
  return static_cast<size_t>(w) * h * 4;
}

}  // namespace

TextureCache::~TextureCache() {
  for (auto& [key, gpu] : textures_) Free(gpu);
  for (auto& [key, id] : solids_) glDeleteTextures(1, &id);
}

unsigned TextureCache::Get(const std::shared_ptr<const Texture>& texture, long frame,
                           float largestLod) {
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return Solid({1, 1, 1, 1});
  GpuTexture& gpu = textures_[texture.get()];
  const bool levelZero =
      texture->mipmaps &&
      largestLod <= kFilters[static_cast<int>(texture->filterMode)].levelZeroUpTo - kLodMargin;
  if (gpu.source.lock() != texture || gpu.id == 0 || gpu.version != texture->version()) {
    gpu.levelZero = levelZero;
    Upload(gpu, *texture);
    gpu.source = texture;
    gpu.version = texture->version();
  } else if (gpu.levelZero != levelZero) {
    gpu.levelZero = levelZero;
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    SetMinFilter(gpu, *texture);
  }
  gpu.lastUsed = frame;
  return gpu.id;
}

void TextureCache::SetMinFilter(const GpuTexture& gpu, const Texture& texture) {
  const Filter& f = kFilters[static_cast<int>(texture.filterMode)];
  const bool mipmapped = texture.mipmaps && !gpu.levelZero;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? f.minWithMipmaps : f.min);
}

void TextureCache::Upload(GpuTexture& gpu, const Texture& texture) {
  ++uploads_;
  const std::vector<uint8_t>& pixels = texture.pixels();  // decodes an encoded picture
  const int w = texture.width(), h = texture.height();
  if (gpu.id == 0) glGenTextures(1, &gpu.id);
  glBindTexture(GL_TEXTURE_2D, gpu.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const void* data = pixels.size() == PixelBytes(w, h) ? pixels.data() : nullptr;
  if (gpu.width == w && gpu.height == h) {
    if (data) glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, data);
  } else {
    residentBytes_ -= PixelBytes(gpu.width, gpu.height);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    gpu.width = w;
    gpu.height = h;
    residentBytes_ += PixelBytes(w, h);
  }
  SetMinFilter(gpu, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                  kFilters[static_cast<int>(texture.filterMode)].mag);
  const GLint wrap = kWraps[static_cast<int>(texture.wrapMode)];
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  if (texture.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  // The card holds the picture now; a decoded copy is kept only where it cannot be decoded again.
  texture.DropDecodedPixels();
}

void TextureCache::Free(GpuTexture& gpu) {
  if (gpu.id == 0) return;
  glDeleteTextures(1, &gpu.id);
  residentBytes_ -= PixelBytes(gpu.width, gpu.height);
  gpu.id = 0;
}

unsigned TextureCache::Solid(const std::array<float, 4>& rgba) {
  std::array<unsigned char, 4> key{};
  for (size_t i = 0; i < 4; ++i)
    key[i] = static_cast<unsigned char>(std::lround(std::fmin(std::fmax(rgba[i], 0.f), 1.f) * 255));
  auto it = solids_.find(key);
  if (it != solids_.end()) return it->second;
  unsigned id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, key.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  solids_.emplace(key, id);
  return id;
}

void TextureCache::Sweep(long frame, long idleFrames) {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired() || frame - it->second.lastUsed > idleFrames) {
      Free(it->second);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace kst
