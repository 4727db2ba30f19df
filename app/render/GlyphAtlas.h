#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/math/EngineMath.h"

namespace kst {

class FontLibrary;

// Rasterised glyphs packed in rows into one coverage texture (one byte per pixel) that grows
// from 512 to 2048 pixels a side. When even that is full the atlas starts over empty and counts
// a new generation: the frame that saw it is drawn again.
class GlyphAtlas {
 public:
  struct Entry {
    Vec2 uvMin{0};  // texture coordinates of the bitmap's lower-left and upper-right corners
    Vec2 uvMax{0};
    int width = 0;  // bitmap pixels
    int height = 0;
    int left = 0;
    int top = 0;
  };

  explicit GlyphAtlas(const FontLibrary& fonts);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // The glyph at that raster size, rasterised on first use.
  Entry Get(int style, char32_t codePoint, int pixelSize);
  // Binds the texture to the active unit, uploading what was added.
  void Bind();
  int size() const { return size_; }
  int generation() const { return generation_; }
  // Grows with every change that moves placed glyphs (growth, starting over): quads made before
  // it are stale.
  int epoch() const { return epoch_; }
  size_t glyphCount() const { return entries_.size(); }

  // The raster sizes used: the smallest step at or above `pixels` (a handful of sizes keeps the
  // atlas small while labels zoom).
  static int RasterSize(float pixels);

 private:
  bool Place(int w, int h, int& x, int& y);
  void Grow();
  void Reset();

  const FontLibrary& fonts_;
  int size_ = 512;
  std::vector<uint8_t> pixels_;  // rows bottom first, as the texture holds them
  int rowX_ = 1, rowY_ = 1, rowHeight_ = 0;
  std::unordered_map<uint64_t, Entry> entries_;
  unsigned texture_ = 0;
  int textureSize_ = 0;
  bool dirty_ = true;
  int generation_ = 0;
  int epoch_ = 0;
};

}  // namespace kst
