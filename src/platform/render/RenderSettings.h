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
  // Back to the start values: no skybox, ambient (0.2, 0.2, 0.2, 1) at intensity 1.
  static void Reset();
};

}  // namespace kst
