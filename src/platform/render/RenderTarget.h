#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/EngineMath.h"
#include "platform/scene/Asset.h"

namespace kst {

// An off-screen picture that cameras render into. Its colour buffer exists between Create and
// Release (Camera::Render creates it when needed); a renderer fills it, and the pixels can then
// be read back (Texture::ReadPixels). Rows run bottom to top, RGBA8.
class RenderTarget : public Asset {
 public:
  RenderTarget(int width, int height, int depthBits = 24);
  const char* AssetKind() const override { return "RenderTarget"; }
  // Adds nothing to a frame's signature (AddShownState): the frame itself draws the pixels, so
  // their version would make every frame a new one.

  int width() const { return width_; }
  int height() const { return height_; }
  int depthBits() const { return depthBits_; }  // 0, 16 or 24

  void Create();
  void Release();  // frees the buffer
  bool IsCreated() const { return created_; }

  // Empty unless created.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // For the renderer: the whole buffer, width × height × 4 bytes.
  void SetPixels(std::vector<uint8_t> rgba);
  void Clear(const Vec4& color);
  unsigned long version() const { return version_; }

  // The target that ReadPixels reads from; null means the screen.
  static std::shared_ptr<RenderTarget> active();
  static void SetActive(std::shared_ptr<RenderTarget> target);

 private:
  int width_;
  int height_;
  int depthBits_;
  bool created_ = false;
  std::vector<uint8_t> pixels_;
  unsigned long version_ = 0;
};

}  // namespace kst
