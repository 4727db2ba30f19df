/*
 * Keeps a picture as encoded bytes, as decoded pixels or as both. LoadImage reads only the header,
 * and pixels() decodes when the content is first needed. DropDecodedPixels goes back to the
 * encoded form, while each edit ends in Changed, which discards the encoded bytes and raises
 * version_. Methods that write into pixels_ in place must call pixels() first, or they would touch
 * an empty buffer.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/ImageDecoder.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderTarget.h"
#include "platform/scene/SignatureHasher.h"

namespace kst {
namespace {

// Values outside 0 to 1 are clamped and the rest rounded: 0.5 gives 127.5, stored as 128.
uint8_t ToByte(float v) {
  return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f));
}

}  // namespace

Texture::Texture(int width, int height, Format format, bool mipmaps)
    : mipmaps(mipmaps), format_(format) {
  Reinitialize(width, height);
}

bool Texture::LoadImage(std::vector<uint8_t> encoded) {
  std::string why;
  auto header = ImageDecoder::ReadHeader(encoded, why);
  // Nothing has been changed up to here, which is how a refused picture leaves the old content in
  // place.
  if (!header) {
    Log::Error("Texture::LoadImage: '" + name + "' " + why);
    return false;
  }
  width_ = header->width;
  height_ = header->height;
  encoded_ = std::move(encoded);
  pixels_.clear();
  decodePending_ = true;
  ++version_;
  return true;
}

void Texture::Decode() const {
  // Cleared before the attempt, so a picture that fails to decode is logged once and not tried
  // again at each access; it then reads as transparent black at the header's size.
  decodePending_ = false;
  std::string why;
  if (!ImageDecoder::Decode(encoded_, pixels_, why)) {
    Log::Error("Texture: the picture of '" + name + "' cannot be decoded: it " + why);
    pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  }
}

const std::vector<uint8_t>& Texture::pixels() const {
  if (decodePending_) Decode();
  return pixels_;
}

void Texture::DropDecodedPixels() const {
  // Without the encoded bytes the pixels are the only copy and must stay.
  if (encoded_.empty() || decodePending_) return;
  // The swap gives the memory back; clear() would keep it reserved.
  std::vector<uint8_t>().swap(pixels_);
  decodePending_ = true;
}

void Texture::Changed() {
  pixels();  // decode first, so that edits apply to the picture
  // The encoded bytes no longer match the pixels. Keeping them would let DropDecodedPixels throw
  // the edit away and decode the old picture again.
  encoded_.clear();
  if (format_ == Format::RGB24)
    for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
  ++version_;
}

void Texture::SetPixels(std::vector<uint8_t> rgba) {
  KST_ASSERT(rgba.size() == static_cast<size_t>(width_) * height_ * 4,
             "Texture::SetPixels: the pixel array does not match the texture size");
  // Otherwise Changed would see a pending decode and write the old picture over the new pixels.
  decodePending_ = false;
  pixels_ = std::move(rgba);
  Changed();
}

Vec4 Texture::GetPixel(int x, int y) const {
  const auto& p = pixels();
  // A texture of size 0 has no pixel to clamp to.
  if (p.empty()) return Vec4(0);
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  // Four bytes per pixel, rows from the bottom: in a texture 10 wide, pixel (3, 2) starts at byte
  // (2 × 10 + 3) × 4 = 92.
  const uint8_t* px = p.data() + (static_cast<size_t>(y) * width_ + x) * 4;
  return Vec4(px[0], px[1], px[2], px[3]) / 255.0f;
}

void Texture::SetPixel(int x, int y, const Vec4& c) {
  KST_ASSERT(x >= 0 && y >= 0 && x < width_ && y < height_,
             "Texture::SetPixel: the pixel lies outside the texture");
  // Decodes a pending picture before the pointer into pixels_ is taken.
  pixels();
  uint8_t* px = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
  px[0] = ToByte(c[0]);
  px[1] = ToByte(c[1]);
  px[2] = ToByte(c[2]);
  px[3] = ToByte(c[3]);
  Changed();
}

void Texture::Fill(const Vec4& c) {
  pixels();
  const uint8_t v[4] = {ToByte(c[0]), ToByte(c[1]), ToByte(c[2]), ToByte(c[3])};
  for (size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], v, 4);
  Changed();
}

void Texture::Reinitialize(int width, int height) {
  KST_ASSERT(width >= 0 && height >= 0, "Texture::Reinitialize: negative size");
  width_ = width;
  height_ = height;
  decodePending_ = false;
  // Zero is transparent black; for RGB24, Changed then raises the alpha to 255.
  pixels_.assign(static_cast<size_t>(width) * height * 4, 0);
  Changed();
}

bool Texture::ReadPixels(int x, int y, int width, int height, int destX, int destY) {
  const uint8_t* source = nullptr;
  int sourceWidth = 0;
  int sourceHeight = 0;
  std::vector<uint8_t> screen;
  if (auto target = RenderTarget::active()) {
    if (!target->IsCreated()) return false;
    source = target->pixels().data();
    sourceWidth = target->width();
    sourceHeight = target->height();
  } else {
    // The screen: only the requested rectangle is read, so it becomes the whole source.
    RenderBackend* backend = RenderBackend::Current();
    if (width <= 0 || height <= 0 || !backend ||
        !backend->ReadScreen(x, y, width, height, screen) ||
        screen.size() != static_cast<size_t>(width) * height * 4)
      return false;
    source = screen.data();
    sourceWidth = width;
    sourceHeight = height;
    // The rectangle's corner is now the source's own origin.
    x = 0;
    y = 0;
  }
  pixels();
  for (int row = 0; row < height; ++row) {
    const int sy = y + row;
    const int dy = destY + row;
    if (sy < 0 || sy >= sourceHeight || dy < 0 || dy >= height_) continue;
    // Clip the run of this row against both pictures, then copy it in one go.
    const int from = std::max({0, -x, -destX});
    // With x = -2, width 10, a source 8 wide, destX 5 and a texture 12 wide, from is 2 and to is
    // 7: source columns 0 to 4 land in columns 7 to 11.
    const int to = std::min({width, sourceWidth - x, width_ - destX});
    if (from >= to) continue;
    std::memcpy(&pixels_[(static_cast<size_t>(dy) * width_ + destX + from) * 4],
                &source[(static_cast<size_t>(sy) * sourceWidth + x + from) * 4],
                static_cast<size_t>(to - from) * 4);
  }
  Changed();
  return true;
}

void Texture::AddShownState(SignatureHasher& h) const {
  h.Add(version_);
  h.Add(mipmaps);
  h.Add(wrapMode);
  h.Add(filterMode);
}

}  // namespace kst
