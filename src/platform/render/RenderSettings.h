#pragma once

#include <memory>

#include "platform/math/EngineMath.h"
#include "platform/render/Material.h"

namespace kst {

// What every camera that clears to the sky draws behind the scene, and the ambient light.
// Process-wide; the logic sets them and the renderer reads them.
class RenderSettings {
 public:
  static std::shared_ptr<Material> skybox();
  static void SetSkybox(std::shared_ptr<Material> material);
  static Vec4 ambientLight();
  static void SetAmbientLight(const Vec4& color);
  static float ambientIntensity();
  static void SetAmbientIntensity(float intensity);
  // Seconds between drawn pictures while the only change is the drift of the cameras and the
  // lights (a slow decorative turn needs far fewer pictures than a person's drag); 0: every
  // change is drawn at once. Anything else that changes is drawn at once whatever this says.
  static float driftRedrawInterval();
  static void SetDriftRedrawInterval(float seconds);
  // Back to the start values: no skybox, ambient (0.2, 0.2, 0.2, 1) at intensity 1, no drift
  // interval.
  static void Reset();
};

}  // namespace kst
