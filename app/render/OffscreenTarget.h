#pragma once

#include <cstdint>
#include <vector>

#include "app/render/DrawDestination.h"

namespace kst {

// A framebuffer object of any size: an RGBA8 colour texture (which later passes can sample; RGB8
// for an opaque target, whose pixels read back with full alpha) and, optionally, a 24-bit depth
// buffer. Needs a current OpenGL context for its whole life.
class OffscreenTarget {
 public:
  OffscreenTarget(int width, int height, bool depth = true, bool alpha = true);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  bool hasDepth() const { return depth_ != 0; }
  unsigned colorTexture() const { return color_; }
  unsigned framebuffer() const { return framebuffer_; }

  DrawDestination destination() const { return {framebuffer_, width_, height_}; }
  // Makes this the target of drawing, with the viewport covering it.
  void Bind() const { destination().Bind(); }
  // A rectangle of the picture as RGBA8 rows, bottom row first (clipped to the target; rows of
  // the part outside stay transparent black).
  std::vector<uint8_t> ReadPixels(int x, int y, int width, int height) const;
  std::vector<uint8_t> ReadPixels() const { return ReadPixels(0, 0, width_, height_); }

 private:
  int width_;
  int height_;
  unsigned framebuffer_ = 0;
  unsigned color_ = 0;
  unsigned depth_ = 0;
};

}  // namespace kst
