#include "app/render/GlobeLayers.h"

#include <algorithm>
#include <string_view>

#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Node.h"

namespace kst {
namespace {

// How far apart two centres may be, relative to the surface's radius, to count as the same.
constexpr float kSameCentre = 1e-4f;

float Radius(const FrameSnapshot::MeshItem& m) {
  const Vec3& e = m.mesh->bounds().extents;
  return std::max({e.x, e.y, e.z}) * glm::length(Vec3(m.model[0]));
}

bool OnChildOf(const DrawItem& layer, const DrawItem& surface) {
  const Node* node = layer.mesh->renderer->node();
  return node && node->parent() == surface.mesh->renderer->node();
}

// Whether the layer item can be drawn in the surface item's pass.
bool Concentric(const DrawItem& surface, const DrawItem& layer) {
  if (layer.subMesh != surface.subMesh ||
      layer.gpu->subMeshes.size() != surface.gpu->subMeshes.size() || !OnChildOf(layer, surface))
    return false;
  const float radius = Radius(*surface.mesh);
  return glm::length(Vec3(layer.mesh->model[3]) - Vec3(surface.mesh->model[3])) <=
             kSameCentre * radius &&
         Radius(*layer.mesh) >= radius;
}

// Merges the first concentric layer of that shader into the surface's pass.
void MergeLayer(ShaderLibrary& shaders, DrawItem& surface, std::string_view shader,
                std::vector<DrawItem>& transparent) {
  const auto it = std::find_if(transparent.begin(), transparent.end(), [&](const DrawItem& t) {
    return t.shader.definition->name == shader && !t.rimOnly && Concentric(surface, t);
  });
  if (it == transparent.end()) return;
  surface.shader = shaders.CombinedGlobe();
  surface.centre = Vec3(surface.mesh->model[3]);
  if (shader == "GlobeLights") {
    surface.lights = it->material;
    transparent.erase(it);
  } else {
    surface.clouds = it->material;
    // The other half's clouds, from the same renderer's other slot.
    const auto& materials = it->mesh->renderer->sharedMaterials();
    if (it->gpu->subMeshes.size() == 2 && materials.size() >= 2)
      surface.cloudsBeside = materials[static_cast<size_t>(1 - it->subMesh)].get();
    surface.cloudRadius = Radius(*it->mesh);
    it->rimOnly = true;
  }
}

}  // namespace

void MergeGlobeLayers(ShaderLibrary& shaders, std::vector<DrawItem>& opaque,
                      std::vector<DrawItem>& transparent) {
  for (DrawItem& surface : opaque) {
    if (surface.shader.definition->name != "GlobeSurface") continue;
    MergeLayer(shaders, surface, "GlobeLights", transparent);
    // The clouds cover the lights: they merge only when no lights of this part of the surface
    // are left to be drawn over them.
    const bool lightsLeft = std::any_of(transparent.begin(), transparent.end(), [&](auto& t) {
      return t.shader.definition->name == "GlobeLights" && t.subMesh == surface.subMesh &&
             OnChildOf(t, surface);
    });
    if (!lightsLeft) MergeLayer(shaders, surface, "GlobeClouds", transparent);
  }
}

}  // namespace kst
