/*
 * Manages the CPU-side colour buffer of an off-screen picture and the process-wide active target.
 * Create, SetPixels and Clear bring the buffer into being, Release frees it, and version_ grows
 * whenever the buffer or its content is replaced.
 */
#include "platform/render/RenderTarget.h"

#include <cmath>
#include <cstring>

#include "platform/core/Log.h"

namespace kst {
namespace {
// Holds a share of the target, so the active one stays alive until another or null is set.
std::shared_ptr<RenderTarget> g_active;
}  // namespace

RenderTarget::RenderTarget(int width, int height, int depthBits)
    : width_(width), height_(height), depthBits_(depthBits) {
  KST_ASSERT(width > 0 && height > 0, "RenderTarget::RenderTarget: the size must be positive");
  KST_ASSERT(depthBits == 0 || depthBits == 16 || depthBits == 24,
             "RenderTarget::RenderTarget: depth bits must be 0, 16 or 24");
}

void RenderTarget::Create() {
  // A second call keeps the drawn content and the version.
  if (created_) return;
  pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  created_ = true;
  ++version_;
}

void RenderTarget::Release() {
  pixels_.clear();
  // clear() alone would keep the memory reserved.
  pixels_.shrink_to_fit();
  created_ = false;
  ++version_;
}

void RenderTarget::SetPixels(std::vector<uint8_t> rgba) {
  KST_ASSERT(rgba.size() == static_cast<size_t>(width_) * height_ * 4,
             "RenderTarget::SetPixels: the pixel array does not match the target size");
  pixels_ = std::move(rgba);
  created_ = true;
  ++version_;
}

void RenderTarget::Clear(const Vec4& color) {
  Create();
  uint8_t v[4];
  // Clamped, then rounded to the nearest byte: 0.2 becomes 51, and 1.7 becomes 255.
  for (int i = 0; i < 4; ++i) v[i] = static_cast<uint8_t>(std::lround(Clamp01(color[i]) * 255.0f));
  for (size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], v, 4);
  ++version_;
}

std::shared_ptr<RenderTarget> RenderTarget::active() {
  return g_active;
}
void RenderTarget::SetActive(std::shared_ptr<RenderTarget> target) {
  g_active = std::move(target);
}

}  // namespace kst
