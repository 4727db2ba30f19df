#include "app/render/SkyRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/render/ShaderLibrary.h"
#include "app/render/ShaderSources.h"
#include "app/render/TextureCache.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/scene/Node.h"

namespace kst {
namespace {

constexpr int kRings = 32;
constexpr float kPi = 3.14159265f;
// Points per side of the view where the panorama's scale is looked at.
constexpr int kLodGrid = 16;
constexpr int kSegments = 64;

struct DomeVertex {
  Vec3 direction;
  Vec2 uv;
};

}  // namespace

SkyRenderer::SkyRenderer(ShaderLibrary& shaders, TextureCache& textures)
    : shaders_(shaders), textures_(textures) {
  // The panorama is equirectangular: row v at height (v − 0.5) · 180°, column u at the angle
  // α = 360° · (0.5 − u) about the y axis, direction (cos δ cos α, sin δ, cos δ sin α) (right
  // ascension grows to the left, as the sky looks from inside). The seam at u = 0 and u = 1 has
  // its vertices twice.
  std::vector<DomeVertex> vertices;
  for (int r = 0; r <= kRings; ++r) {
    const float v = static_cast<float>(r) / kRings;
    const float dec = (v - 0.5f) * 180.0f * kDeg2Rad;
    for (int s = 0; s <= kSegments; ++s) {
      const float u = static_cast<float>(s) / kSegments;
      const float alpha = (0.5f - u) * 360.0f * kDeg2Rad;
      vertices.push_back(
          {{std::cos(dec) * std::cos(alpha), std::sin(dec), std::cos(dec) * std::sin(alpha)},
           {u, v}});
    }
  }
  std::vector<unsigned> indices;
  for (int r = 0; r < kRings; ++r)
    for (int s = 0; s < kSegments; ++s) {
      const unsigned a = static_cast<unsigned>(r * (kSegments + 1) + s), b = a + kSegments + 1;
      indices.insert(indices.end(), {a, a + 1, b, a + 1, b + 1, b});
    }
  indexCount_ = static_cast<int>(indices.size());
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(2, buffers_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DomeVertex)),
               vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DomeVertex), nullptr);
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(DomeVertex),
                        reinterpret_cast<const void*>(offsetof(DomeVertex, uv)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)),
               indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
}

SkyRenderer::~SkyRenderer() {
  glDeleteBuffers(2, buffers_);
  glDeleteVertexArrays(1, &vertexArray_);
}

float SkyRenderer::LargestLod(const Texture& panorama, const Camera& camera, float aspect,
                              int targetHeight) {
  if (camera.orthographic || !camera.node() || targetHeight <= 0) return TextureCache::kAnyLod;
  // At a point of the view whose direction leaves the axis by the angle a, a perspective view
  // shows at least f / cos a pixels per radian (f at the centre). A radian along a row of the
  // panorama at declination d holds 1 / cos d times the texels it holds at the equator (where a
  // radian holds width / 2 pi texels across and height / pi down). The largest ratio over a
  // grid of the view's points, edges and corners included, bounds the level of detail.
  const float halfHeight = std::tan(camera.fieldOfView * 0.5f * kDeg2Rad);
  const float halfWidth = halfHeight * aspect;
  const float f = static_cast<float>(targetHeight) / (2 * halfHeight);
  const float across = static_cast<float>(panorama.width()) / (2 * kPi);
  const float down = static_cast<float>(panorama.height()) / kPi;
  const Quat rotation = camera.node()->rotation();
  // With a pole of the sky in view there is no bound.
  for (const float up : {1.0f, -1.0f}) {
    const Vec3 pole = glm::inverse(rotation) * Vec3(0, up, 0);
    if (pole.z > 0 && std::abs(pole.x) <= halfWidth * pole.z &&
        std::abs(pole.y) <= halfHeight * pole.z)
      return TextureCache::kAnyLod;
  }
  float largest = 0;
  for (int i = 0; i <= kLodGrid; ++i)
    for (int j = 0; j <= kLodGrid; ++j) {
      const Vec3 ray(halfWidth * (2.0f * i / kLodGrid - 1), halfHeight * (2.0f * j / kLodGrid - 1),
                     1);
      const float length = glm::length(ray);
      const float sine = (rotation * ray).y / length;  // of the point's declination
      const float cosine = std::sqrt(std::max(0.0f, 1 - sine * sine));
      if (cosine < 1e-3f) return TextureCache::kAnyLod;
      largest = std::max(largest, std::max(across / cosine, down) / (f * length));
    }
  return std::log2(largest);
}

void SkyRenderer::Draw(const Material& sky, const Camera& camera, const Mat4& projection,
                       int targetWidth, int targetHeight, long frame) {
  const ShaderProgram& program =
      shaders_.Program("sky", shader_sources::kSkyVertex, shader_sources::kSkyFragment);
  program.Use();
  program.Set("u_viewProj", projection * glm::mat4_cast(glm::inverse(camera.node()->rotation())));
  glActiveTexture(GL_TEXTURE0);
  const auto& panorama = sky.mainTexture();
  const float aspect = static_cast<float>(targetWidth) / static_cast<float>(targetHeight);
  const unsigned id = textures_.TryGet(
      panorama, frame,
      panorama ? LargestLod(*panorama, camera, aspect, targetHeight) : TextureCache::kAnyLod);
  // A panorama still loading leaves the background colour meanwhile.
  if (id == 0) return;
  glBindTexture(GL_TEXTURE_2D, id);
  program.Set("_MainTex", 0);
  program.Set("_Tint", sky.HasProperty("_Tint") ? sky.GetColor("_Tint") : Vec4(1));
  program.Set("_Exposure", sky.HasProperty("_Exposure") ? sky.GetFloat("_Exposure") : 1.0f);
  program.Set("_Rotation", sky.GetFloat("_Rotation"));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);  // seen from inside
  glBindVertexArray(vertexArray_);
  glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

}  // namespace kst
