#pragma once

#include "platform/math/EngineMath.h"

namespace kst {

class Camera;
class OffscreenTarget;

// One camera's view as it draws into one target: worked out once when the camera starts to draw
// and handed down to each step (the meshes, the sky, the canvases), so no step keeps state of
// the camera being drawn.
struct CameraView {
  Camera& camera;
  const OffscreenTarget& target;
  Mat4 projection;  // for the target's aspect
  Mat4 viewProj;
  Vec3 eye;
  // How far (in pixels of the target) a coarser level of a mesh may lie from the mesh; 0 draws
  // every mesh in full.
  float levelError = 0;
  // The sun (the strongest directional light that shines; black when none does) and the ambient
  // light.
  Vec3 lightDir{0, 1, 0};
  Vec3 lightColor{0};
  Vec3 ambient{0};
};

}  // namespace kst
