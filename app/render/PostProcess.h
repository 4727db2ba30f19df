#pragma once

#include "app/render/DrawDestination.h"

namespace kst {

class OffscreenTarget;
class ShaderLibrary;
class ShaderProgram;

// The post-processing pass of cameras whose switch is on: the camera's picture, graded (contrast,
// saturation, a soft vignette), drawn over the target it belongs in. Also the pass that brings a
// picture drawn at a reduced size up to its destination's size.
class PostProcess {
 public:
  explicit PostProcess(ShaderLibrary& shaders);
  ~PostProcess();
  PostProcess(const PostProcess&) = delete;
  PostProcess& operator=(const PostProcess&) = delete;

  void Apply(const OffscreenTarget& source, const OffscreenTarget& destination);
  // `source` filtered up (or down) over all of `destination`, as it is.
  void Scale(const OffscreenTarget& source, const DrawDestination& destination);
  long passes() const { return passes_; }

 private:
  void Draw(const ShaderProgram& program, const OffscreenTarget& source,
            const DrawDestination& destination);
  ShaderLibrary& shaders_;
  unsigned vertexArray_ = 0;
  long passes_ = 0;
};

}  // namespace kst
