/*
 * Draws a target's colour texture over a whole destination, graded by Apply or merely filtered by
 * Scale. Both get their program from the shader library and share Draw, which sets the state and
 * draws one triangle. Only Apply counts towards passes_.
 */
#include "app/render/PostProcess.h"

#include <epoxy/gl.h>

#include "app/render/OffscreenTarget.h"
#include "app/render/ShaderLibrary.h"
#include "app/render/ShaderSources.h"

namespace kst {

PostProcess::PostProcess(ShaderLibrary& shaders) : shaders_(shaders) {
  // Stays empty: the vertex shader works from gl_VertexID, but a core profile still needs a vertex
  // array bound to draw.
  glGenVertexArrays(1, &vertexArray_);
}

PostProcess::~PostProcess() {
  glDeleteVertexArrays(1, &vertexArray_);
}

// The two targets must differ, since sampling a texture while drawing into it is undefined.
void PostProcess::Apply(const OffscreenTarget& source, const OffscreenTarget& destination) {
  const ShaderProgram& program = shaders_.Program("post", shader_sources::kFullScreenVertex,
                                                  shader_sources::kPostProcessFragment);
  Draw(program, source, destination.destination());
  ++passes_;
}

void PostProcess::Scale(const OffscreenTarget& source, const DrawDestination& destination) {
  Draw(shaders_.Program("scale", shader_sources::kFullScreenVertex,
                        shader_sources::kUpscaleFragment),
       source, destination);
}

void PostProcess::Draw(const ShaderProgram& program, const OffscreenTarget& source,
                       const DrawDestination& destination) {
  destination.Bind();
  // These stay off afterwards, so later drawing has to set the state it needs.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  program.Use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, source.colorTexture());
  program.Set("u_source", 0);
  glBindVertexArray(vertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

}  // namespace kst
