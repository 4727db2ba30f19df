#pragma once

namespace kst {

class OffscreenTarget;
class ShaderLibrary;

// The post-processing pass of cameras whose switch is on: the camera's picture, graded (contrast,
// saturation, a soft vignette), drawn over the target it belongs in.
class PostProcess {
 public:
  explicit PostProcess(ShaderLibrary& shaders);
  ~PostProcess();
  PostProcess(const PostProcess&) = delete;
  PostProcess& operator=(const PostProcess&) = delete;

  void Apply(const OffscreenTarget& source, const OffscreenTarget& destination);
  long passes() const { return passes_; }

 private:
  ShaderLibrary& shaders_;
  unsigned vertexArray_ = 0;
  long passes_ = 0;
};

}  // namespace kst
