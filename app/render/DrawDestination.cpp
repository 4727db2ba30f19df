/*
 * Binds a framebuffer and sets the viewport to its size.
 */
#include "app/render/DrawDestination.h"

#include <epoxy/gl.h>

namespace kst {

void DrawDestination::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
}

}  // namespace kst
