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

  static RenderBackend* Current();
  // The backend stays owned by the caller; pass null before it goes away.
  static void SetCurrent(RenderBackend* backend);
};

}  // namespace kst
