/*
 * Copies rendered pixels into textures and saves them as PNG files. Render and ReadScreen both
 * switch the active render target, which all drawing shares, read from it, and put the previous
 * one back even when the read fails. WritePng then uses the texture up while encoding it and
 * replaces the file by way of a ".part" file beside it.
 */
#include "ui/ScreenCapture.h"

#include <fmt/format.h>

#include <vector>

#include "platform/bundle/FileBytes.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/PngEncoder.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"

namespace kst {

std::shared_ptr<Texture> ScreenCapture::Render(std::span<Camera* const> cameras, int width,
                                               int height) {
  const std::shared_ptr<RenderTarget> previous = RenderTarget::active();
  auto target = std::make_shared<RenderTarget>(width, height, 24);
  target->Create();
  for (Camera* camera : cameras)
    if (camera) camera->targetTexture = target;
  RenderTarget::SetActive(target);
  // Canvases on a camera take their size from its target, so this pass has to come after the
  // targets are set and before the first camera draws; otherwise the picture would carry the
  // screen's layout.
  Canvas::ForceUpdateCanvases();
  for (Camera* camera : cameras)
    if (camera) camera->Render();
  auto texture = std::make_shared<Texture>(width, height, Texture::Format::RGB24, false);
  const bool read = texture->ReadPixels(0, 0, width, height, 0, 0);
  RenderTarget::SetActive(previous);
  for (Camera* camera : cameras)
    if (camera) camera->targetTexture = nullptr;
  target->Release();
  Canvas::ForceUpdateCanvases();
  return read ? texture : nullptr;
}

std::shared_ptr<Texture> ScreenCapture::ReadScreen() {
  const int width = Screen::width();
  const int height = Screen::height();
  const std::shared_ptr<RenderTarget> previous = RenderTarget::active();
  RenderTarget::SetActive(nullptr);
  auto texture = std::make_shared<Texture>(width, height, Texture::Format::RGB24, false);
  const bool read = texture->ReadPixels(0, 0, width, height, 0, 0);
  RenderTarget::SetActive(previous);
  return read ? texture : nullptr;
}

bool ScreenCapture::WritePng(Texture& texture, const std::string& path) {
  std::string error;
  const std::vector<std::uint8_t> png = PngEncoder::EncodeTexture(texture, error);
  // The pixels are given up even when encoding failed, so a caller can't retry with the same
  // texture; writing needs only the bytes in `png`.
  texture.Reinitialize(1, 1);
  if (png.empty()) {
    Log::Error(fmt::format("Screenshot: can't encode the picture for {}: {}", path, error));
    return false;
  }
  if (!ReplaceFileBytes(path, path + ".part", png, error)) {
    Log::Error(fmt::format("Screenshot: can't write {}: {}", path, error));
    return false;
  }
  return true;
}

std::string ScreenCapture::Stamp(const std::tm& local) {
  return fmt::format("{}.{}.{}", local.tm_hour, local.tm_min, local.tm_sec);
}

std::string ScreenCapture::StampNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Fills the caller's own struct, where localtime would use a shared static one.
  localtime_r(&now, &local);
  return Stamp(local);
}

}  // namespace kst
