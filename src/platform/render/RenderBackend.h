#pragma once

#include <cstdint>
#include <vector>

namespace kst {

class Camera;
class RenderTarget;

// What draws. The shell installs its OpenGL renderer here; without one (headless logic, tests)
// Camera::Render only clears an off-screen target to the camera's solid background colour.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Draws what `camera` sees into `target` (null: the screen).
  virtual void Render(Camera& camera, RenderTarget* target) = 0;
  // Reads a rectangle of the screen (origin bottom-left) as RGBA8 rows, bottom row first.
  virtual bool ReadScreen(int x, int y, int width, int height, std::vector<uint8_t>& rgba) = 0;
  // The whole picture the screen shows (every camera that draws to the screen, then the overlay
  // canvases) drawn off screen at width × height, as RGBA8 rows, bottom row first. The interface
  // keeps its layout and grows with the picture (text is drawn at the larger size, not
  // stretched); the size may differ from the screen's in aspect, and the view then shows more or
  // less at the sides. The buffers are let go afterwards. False when this backend cannot draw
  // off screen or the size is out of its range.
  virtual bool CaptureScreen(int width, int height, std::vector<uint8_t>& rgba) {
    (void)width, (void)height, (void)rgba;
    return false;
  }

  static RenderBackend* Current();
  // The backend stays owned by the caller; pass null before it goes away.
  static void SetCurrent(RenderBackend* backend);
};

}  // namespace kst
