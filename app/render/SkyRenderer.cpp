#include "app/render/SkyRenderer.h"

#include <epoxy/gl.h>

#include <cmath>
#include <vector>

#include "app/render/ShaderLibrary.h"
#include "app/render/ShaderSources.h"
#include "app/render/TextureCache.h"
#include "platform/render/Material.h"

namespace kst {
namespace {

constexpr int kRings = 32;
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

void SkyRenderer::Draw(const Material& sky, const Quat& cameraRotation, const Mat4& projection,
                       long frame) {
  const ShaderProgram& program =
      shaders_.Program("sky", shader_sources::kSkyVertex, shader_sources::kSkyFragment);
  program.Use();
  program.Set("u_viewProj", projection * glm::mat4_cast(glm::inverse(cameraRotation)));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textures_.Get(sky.mainTexture(), frame));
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
