/*
 * Packs glyph bitmaps into a pixel array in memory and mirrors it to an OpenGL texture. Get looks
 * a glyph up and, on a miss, rasterises it, finds it a place and copies it in, enlarging or
 * emptying the array when no place is left. Such changes just set a dirty flag; Bind uploads the
 * whole array later, so it has to follow the Get calls whose glyphs are to be drawn.
 */
#include "app/render/GlyphAtlas.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "app/render/FontLibrary.h"

namespace kst {
namespace {

constexpr int kMaxSize = 2048;
constexpr int kRasterSizes[] = {6,  8,  10, 12, 14, 16, 18, 20, 24,
                                28, 32, 40, 48, 56, 64, 80, 96, 128};

// Size, style and code point occupy separate bits: style 1, size 16 and 'A' (0x41) give
// 0x100100000041. Just the two low bits of the style count, so styles 0 and 4 would share an
// entry.
uint64_t Key(int style, char32_t codePoint, int pixelSize) {
  return (static_cast<uint64_t>(pixelSize) << 40) | (static_cast<uint64_t>(style & 3) << 32) |
         codePoint;
}

}  // namespace

GlyphAtlas::GlyphAtlas(const FontLibrary& fonts) : fonts_(fonts) {
  pixels_.assign(static_cast<size_t>(size_) * size_, 0);
}

GlyphAtlas::~GlyphAtlas() {
  if (texture_) glDeleteTextures(1, &texture_);
}

// The steps must stay ascending, since the first one large enough wins: 15 gives 16, while 200
// passes them all and gets 128.
int GlyphAtlas::RasterSize(float pixels) {
  for (int s : kRasterSizes)
    if (static_cast<float>(s) >= pixels) return s;
  return kRasterSizes[std::size(kRasterSizes) - 1];
}

bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
  // One pixel of space around every glyph keeps neighbours out of its filtered edges.
  if (rowX_ + w + 1 > size_) {
    rowY_ += rowHeight_ + 1;
    rowX_ = 1;
    rowHeight_ = 0;
  }
  // A failed call may already have opened a new row; Get retries after Grow or Reset.
  if (w + 2 > size_ || rowY_ + h + 1 > size_) return false;
  x = rowX_;
  y = rowY_;
  rowX_ += w + 1;
  rowHeight_ = std::max(rowHeight_, h);
  return true;
}

void GlyphAtlas::Grow() {
  // The rows keep their places; texture coordinates of placed glyphs scale with the size.
  const int old = size_;
  size_ *= 2;
  std::vector<uint8_t> bigger(static_cast<size_t>(size_) * size_, 0);
  for (int y = 0; y < old; ++y)
    std::copy_n(pixels_.begin() + static_cast<ptrdiff_t>(y) * old, old,
                bigger.begin() + static_cast<ptrdiff_t>(y) * size_);
  pixels_.swap(bigger);
  ++epoch_;
  const float k = static_cast<float>(old) / static_cast<float>(size_);
  for (auto& [key, e] : entries_) {
    e.uvMin *= k;
    e.uvMax *= k;
  }
  dirty_ = true;
}

void GlyphAtlas::Reset() {
  entries_.clear();
  std::fill(pixels_.begin(), pixels_.end(), 0);
  rowX_ = rowY_ = 1;
  rowHeight_ = 0;
  ++generation_;
  ++epoch_;
  dirty_ = true;
}

GlyphAtlas::Entry GlyphAtlas::Get(int style, char32_t codePoint, int pixelSize) {
  const uint64_t key = Key(style, codePoint, pixelSize);
  if (auto it = entries_.find(key); it != entries_.end()) return it->second;
  FontLibrary::Bitmap b = fonts_.Rasterize(style, codePoint, pixelSize);
  Entry e;
  e.width = b.width;
  e.height = b.height;
  e.left = b.left;
  e.top = b.top;
  int x = 0, y = 0;
  if (b.width > 0 && b.height > 0) {
    while (!Place(b.width, b.height, x, y)) {
      if (size_ < kMaxSize) {
        Grow();
      } else {
        Reset();
      }
    }
    // Bitmap rows come top first; the texture holds rows bottom first.
    for (int row = 0; row < b.height; ++row)
      std::copy_n(b.coverage.begin() + static_cast<ptrdiff_t>(row) * b.width, b.width,
                  pixels_.begin() + static_cast<ptrdiff_t>(y + b.height - 1 - row) * size_ + x);
    // Read after the loop, because Grow may have changed the size.
    const float s = static_cast<float>(size_);
    e.uvMin = {static_cast<float>(x) / s, static_cast<float>(y) / s};
    e.uvMax = {static_cast<float>(x + b.width) / s, static_cast<float>(y + b.height) / s};
    dirty_ = true;
  }
  // Inserted after placing, since Reset would have wiped an earlier entry. Blank glyphs are stored
  // too, with zero coordinates, which spares rasterising them again.
  return entries_.emplace(key, e).first->second;
}

void GlyphAtlas::Bind() {
  if (!texture_) glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  if (!dirty_) return;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // textureSize_ starts at 0, so the first call allocates; glTexSubImage2D can only fill storage
  // that already has the right size.
  if (textureSize_ != size_) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size_, size_, 0, GL_RED, GL_UNSIGNED_BYTE,
                 pixels_.data());
    textureSize_ = size_;
    // The default minifying filter expects mipmaps, which this texture lacks.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size_, size_, GL_RED, GL_UNSIGNED_BYTE, pixels_.data());
  }
  dirty_ = false;
}

}  // namespace kst
