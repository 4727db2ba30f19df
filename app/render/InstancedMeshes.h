#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/render/DrawItem.h"

namespace kst {

struct CameraView;

// Draws opaque meshes that share one mesh, sub-mesh and material — the markers' pins: one
// cylinder, a few materials, thousands of nodes — with one instanced draw call per such group
// instead of one call each. Each instance's placement goes into a buffer that the group's draw
// reads per instance; the shading is the material's own shader, so the picture is the same.
class InstancedMeshes {
 public:
  // The fewest items that make a group; fewer are drawn one by one as before.
  static constexpr size_t kMinimumGroup = 2;

  explicit InstancedMeshes(ShaderLibrary& shaders);
  ~InstancedMeshes();
  InstancedMeshes(const InstancedMeshes&) = delete;
  InstancedMeshes& operator=(const InstancedMeshes&) = delete;

  // Takes out of `opaque` the items that can be drawn as groups (plain opaque materials, without
  // globe layers), keeping the order of what stays; the groups wait for Draw.
  void TakeGroups(std::vector<DrawItem>& opaque);
  // Sets what the material of a group needs besides the placements: its properties and the
  // view's light.
  using BindMaterial = std::function<void(const ShaderProgram&, const DrawItem&)>;
  // Draws the groups taken last, one draw call each; returns the number of calls.
  long Draw(const CameraView& view, const BindMaterial& bind);
  size_t groupCount() const { return groups_.size(); }

 private:
  struct Group {
    size_t first;  // into placements_
    size_t count;
    DrawItem item;  // the first of the group: mesh, sub-mesh, material, shader
    bool mirrored;
  };
  const ShaderProgram& ProgramFor(const ShaderDefinition& definition);

  ShaderLibrary& shaders_;
  std::string vertexSource_;
  std::vector<Group> groups_;
  std::vector<Mat4> placements_;
  unsigned buffer_ = 0;
};

}  // namespace kst
