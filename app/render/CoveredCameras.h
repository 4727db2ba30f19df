#pragma once

#include <vector>

namespace kst {

class Camera;

// Screen cameras whose picture nobody sees: a camera that clears colour and depth (to the sky or
// a solid colour) wipes out whatever the cameras before it drew on the screen, so those need not
// draw at all. In a flat region view the globe's camera stays on beneath the region's (its globe
// hidden): leaving it out spares a cleared, sky-filled and perhaps graded full-screen picture
// every frame. Cameras drawing into textures are kept.
class CoveredCameras {
 public:
  // Removes them from `cameras` (in drawing order) and from `postProcessed`.
  static void Drop(std::vector<Camera*>& cameras, std::vector<Camera*>& postProcessed);
};

}  // namespace kst
