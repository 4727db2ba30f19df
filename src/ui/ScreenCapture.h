#pragma once

#include <ctime>
#include <memory>
#include <span>
#include <string>

namespace kst {

class Camera;
class Texture;

// Pictures of the view for sharing and for development: cameras drawn off screen at any size,
// the screen as shown, PNG files, and the time stamp of the developer captures' file names.
class ScreenCapture {
 public:
  // Draws `cameras` one after the other into an off-screen target of width × height with a
  // 24-bit depth buffer (canvases placed on a camera are laid out for the target) and reads it
  // into a 24-bit RGB texture without mipmaps. Before it returns, the cameras' targets are
  // cleared, the off-screen target is released, the previously active target is active again
  // and the canvases are laid out for the screen. Null when nothing could be read.
  static std::shared_ptr<Texture> Render(std::span<Camera* const> cameras, int width, int height);
  // The screen as last drawn, interface included; null without a renderer.
  static std::shared_ptr<Texture> ReadScreen();
  // Encodes the texture as PNG and writes it at `path`, replacing the file that had the name
  // (never following a link); then shrinks the texture to 1 × 1 to give its memory back. False,
  // with an error-log line, when the file can't be written.
  static bool WritePng(Texture& texture, const std::string& path);
  // "hour.minute.second" without leading zeros ("9.5.7").
  static std::string Stamp(const std::tm& local);
  static std::string StampNow();
};

}  // namespace kst
