#pragma once

#include <memory>
#include <string>

namespace kst {

// An OpenGL 3.3 core context without a window or display, for headless pictures and the
// rendering tests: Mesa's surfaceless EGL platform (software rendering, no GPU needed), or else
// the default EGL display with a small pbuffer. Drawing goes into framebuffer objects.
class EglContext {
 public:
  // The context, made current; null with the reason in `whyNot` when EGL can't give one.
  static std::unique_ptr<EglContext> Create(std::string* whyNot = nullptr);
  ~EglContext();
  EglContext(const EglContext&) = delete;
  EglContext& operator=(const EglContext&) = delete;

  void MakeCurrent();
  // "llvmpipe (LLVM 15.0.6, 256 bits)" and the like.
  std::string renderer() const;

 private:
  EglContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
  void* surface_ = nullptr;
};

}  // namespace kst
