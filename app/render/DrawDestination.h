#pragma once

namespace kst {

// A framebuffer to draw into and its size: an off-screen target's, or the window's (framebuffer
// 0 is the default one).
struct DrawDestination {
  unsigned framebuffer = 0;
  int width = 0;
  int height = 0;

  // Makes this the target of drawing, with the viewport covering it.
  void Bind() const;
};

}  // namespace kst
