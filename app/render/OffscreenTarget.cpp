/*
 * Makes, reads back and frees a framebuffer with its colour texture and optional depth buffer. The
 * constructor attaches everything and leaves the new texture and framebuffer bound, so callers
 * must bind their own again. ReadPixels copies the part of a rectangle that overlaps the target
 * into a zero-filled buffer of the full size asked for.
 */
#include "app/render/OffscreenTarget.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/core/Log.h"

namespace kst {

OffscreenTarget::OffscreenTarget(int width, int height, bool depth, bool alpha)
    : width_(width), height_(height) {
  KST_ASSERT(width > 0 && height > 0, "OffscreenTarget::OffscreenTarget: size must be positive");
  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  // The null pointer reserves storage without filling it: the contents are undefined until
  // something clears or draws.
  glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_RGBA8 : GL_RGB8, width, height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mip levels; with only level 0 the texture would be
  // incomplete and couldn't be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  if (depth) {
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  }
  KST_ASSERT(glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE,
             "OffscreenTarget::OffscreenTarget: the framebuffer is incomplete");
}

OffscreenTarget::~OffscreenTarget() {
  // depth_ stays 0 for a target made without depth, which is also what hasDepth tests.
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &color_);
}

std::vector<uint8_t> OffscreenTarget::ReadPixels(int x, int y, int w, int h) const {
  // A negative width or height counts as 0 and gives an empty result.
  std::vector<uint8_t> out(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0) * 4, 0);
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
  // Without an overlap the differences below could be negative, which glReadPixels rejects.
  if (x1 <= x0 || y1 <= y0) return out;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Rows in `out` are w texels apart even when clipping makes the rows read shorter.
  glPixelStorei(GL_PACK_ROW_LENGTH, w);
  // Skips the rows and texels that lie outside: x = -2, y = -1, w = 4 starts at (1 × 4 + 2) × 4 =
  // byte 24.
  uint8_t* first = out.data() + (static_cast<size_t>(y0 - y) * w + (x0 - x)) * 4;
  glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, first);
  // The row length is context state and would skew the layout of later reads.
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  return out;
}

}  // namespace kst
