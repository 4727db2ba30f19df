#pragma once

#include "platform/math/EngineMath.h"

namespace kst {

class Camera;
class Material;
class ShaderLibrary;
class Texture;
class TextureCache;

// The sky behind everything: a dome around the eye carrying the skybox material's panorama
// ("_MainTex", tinted by "_Tint", scaled by "_Exposure"), turned about the world's y axis by
// −"_Rotation" degrees in the engine's sense of turning, which is the sense in which the sun turns
// as its rotation grows (the logic sets "_Rotation" to 360 − the sun's rotation, so that the
// stars keep their places around the sun). It is drawn on the far plane after the opaque meshes, so
// that only the pixels they leave open are shaded, and the panorama is looked up per vertex, not
// per pixel. Where the view cannot show the panorama smaller than its full size (most views that
// keep off the sky's poles), it is sampled without its mip levels.
class SkyRenderer {
 public:
  SkyRenderer(ShaderLibrary& shaders, TextureCache& textures);
  ~SkyRenderer();
  SkyRenderer(const SkyRenderer&) = delete;
  SkyRenderer& operator=(const SkyRenderer&) = delete;

  // Draws the sky of `camera` with this projection into a target of that many pixels.
  void Draw(const Material& sky, const Camera& camera, const Mat4& projection, int targetWidth,
            int targetHeight, long frame);
  // The largest level of detail (log2 of texels per pixel) at which `panorama` shows in the view
  // of `camera`; TextureCache::kAnyLod when it can't be bounded.
  static float LargestLod(const Texture& panorama, const Camera& camera, float aspect,
                          int targetHeight);

 private:
  ShaderLibrary& shaders_;
  TextureCache& textures_;
  unsigned vertexArray_ = 0;
  unsigned buffers_[2] = {};
  int indexCount_ = 0;
};

}  // namespace kst
