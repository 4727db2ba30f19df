/*
 * Turns runs of equal draw items into instanced OpenGL draws. TakeGroups sorts the eligible items
 * by key, records each long enough run as a range of one shared placement array and removes its
 * items from the caller's list. Draw then uploads that array and issues a call per range, with a
 * program made of the patched mesh vertex stage and the material's own fragment shader. The groups
 * stay until TakeGroups runs again, so a second Draw repeats them.
 */
#include "app/render/InstancedMeshes.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "app/render/CameraView.h"
#include "app/render/ShaderSources.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"

namespace kst {
namespace {

// Has to agree with the location written in InstancedVertex's text; a mat4 attribute takes four
// consecutive locations.
constexpr GLuint kModelLocation = 6;

// The mesh vertex stage with the placement read per instance (locations 6–9, the matrix's
// columns) instead of from uniforms; its outputs stay the mesh vertex stage's, so every material
// fragment shader goes with it. Empty when the mesh vertex stage does not declare the two
// uniforms as expected (then nothing is grouped).
std::string InstancedVertex() {
  std::string source(shader_sources::kMeshVertex);
  const auto replace = [&](std::string_view from, std::string_view to) {
    const size_t at = source.find(from);
    if (at == std::string::npos) return false;
    source.replace(at, from.size(), to);
    return true;
  };
  const bool model = replace("uniform mat4 u_model;\n",
                             "layout(location = 6) in mat4 a_model;\n#define u_model a_model\n");
  // The inverse transpose keeps normals perpendicular to the surface under uneven scale: (2, 1, 1)
  // turns into (0.5, 1, 1).
  const bool normals = replace("uniform mat3 u_normalMatrix;\n",
                               "#define u_normalMatrix transpose(inverse(mat3(a_model)))\n");
  return model && normals ? source : std::string();
}

// Draw binds the material from a group's first item alone, and KeyOf does not compare the layer
// fields, so items carrying them stay out.
bool Groupable(const DrawItem& item) {
  const ShaderDefinition& d = *item.shader.definition;
  return d.queue == RenderQueue::Opaque && d.blend == BlendMode::Opaque && !item.lights &&
         !item.clouds && !item.cloudsBeside && !item.rimOnly;
}

// A scale of (−1, 1, 1) has determinant −1 and reverses the winding; (−1, −1, 1) has +1 and does
// not.
bool Mirrors(const DrawItem& item) {
  return glm::determinant(glm::mat3(item.mesh->model)) < 0;
}

// Mirroring belongs to the key because front face and tangent sign are set once per draw call.
auto KeyOf(const DrawItem& item) {
  return std::make_tuple(item.gpu, item.subMesh, item.material, item.shader.program, Mirrors(item));
}

}  // namespace

InstancedMeshes::InstancedMeshes(ShaderLibrary& shaders)
    : shaders_(shaders), vertexSource_(InstancedVertex()) {
  if (vertexSource_.empty())
    Log::Error("Renderer: the mesh vertex stage has no placement uniforms to draw instances with");
}

InstancedMeshes::~InstancedMeshes() {
  if (buffer_ != 0) glDeleteBuffers(1, &buffer_);
}

void InstancedMeshes::TakeGroups(std::vector<DrawItem>& opaque) {
  groups_.clear();
  placements_.clear();
  if (vertexSource_.empty()) return;
  std::vector<DrawItem> candidates;
  for (const DrawItem& item : opaque)
    if (Groupable(item)) candidates.push_back(item);
  // Sorting brings equal keys together: A B A C B A becomes A A A B B C, giving groups at
  // placements 0 (three) and 3 (two), while the lone C stays in `opaque`.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const DrawItem& a, const DrawItem& b) { return KeyOf(a) < KeyOf(b); });
  for (size_t begin = 0; begin < candidates.size();) {
    size_t end = begin + 1;
    while (end < candidates.size() && KeyOf(candidates[end]) == KeyOf(candidates[begin])) ++end;
    if (end - begin >= kMinimumGroup) {
      groups_.push_back(
          {placements_.size(), end - begin, candidates[begin], Mirrors(candidates[begin])});
      for (size_t i = begin; i < end; ++i) placements_.push_back(candidates[i].mesh->model);
    }
    begin = end;
  }
  if (groups_.empty()) return;
  // Every item of a group's key went into that group.
  std::erase_if(opaque, [&](const DrawItem& item) {
    // Groupable is asked again because an item with layers may share a group's key without having
    // been taken.
    return Groupable(item) && std::any_of(groups_.begin(), groups_.end(), [&](const Group& g) {
             return KeyOf(g.item) == KeyOf(item);
           });
  });
}

const ShaderProgram& InstancedMeshes::ProgramFor(const ShaderDefinition& definition) {
  return shaders_.Program("instanced " + std::string(definition.name), vertexSource_,
                          definition.fragment);
}

long InstancedMeshes::Draw(const CameraView& view, const BindMaterial& bind) {
  if (groups_.empty()) return 0;
  if (buffer_ == 0) glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(placements_.size() * sizeof(Mat4)),
               placements_.data(), GL_STREAM_DRAW);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (const Group& g : groups_) {
    const ShaderDefinition& d = *g.item.shader.definition;
    const ShaderProgram& program = ProgramFor(d);
    program.Use();
    program.Set("u_viewProj", view.viewProj);
    program.Set("u_tangentSign", g.mirrored ? -1.0f : 1.0f);
    program.Set("u_cameraPos", view.eye);
    bind(program, g.item);
    if (d.twoSided) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      // Unmirrored triangles show their front clockwise; mirroring reverses that on the screen.
      glFrontFace(g.mirrored ? GL_CCW : GL_CW);
    }
    glBindVertexArray(g.item.gpu->vertexArray);
    // glVertexAttribPointer takes the buffer bound here, a binding that is not part of the vertex
    // array, and `bind` has run since the upload.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    for (GLuint column = 0; column < 4; ++column) {
      const GLuint location = kModelLocation + column;
      glEnableVertexAttribArray(location);
      // With 64-byte matrices, column 2 of a group whose first placement is 3 starts at byte 3 ·
      // 64 + 2 · 16 = 224.
      glVertexAttribPointer(
          location, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
          reinterpret_cast<const void*>((g.first * sizeof(Mat4)) + column * sizeof(Vec4)));
      glVertexAttribDivisor(location, 1);
    }
    const MeshCache::Range& range = g.item.gpu->subMeshes[static_cast<size_t>(g.item.subMesh)];
    glDrawElementsInstanced(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(static_cast<uintptr_t>(range.first) * 4),
                            static_cast<GLsizei>(g.count));
    // The mesh's vertex array is also drawn without instances.
    for (GLuint column = 0; column < 4; ++column)
      glDisableVertexAttribArray(kModelLocation + column);
    glBindVertexArray(0);
  }
  return static_cast<long>(groups_.size());
}

}  // namespace kst
