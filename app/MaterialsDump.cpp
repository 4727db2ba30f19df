/*
 * Builds a JSON object of the materials in use by walking the engine's mesh renderers.
 */
#include "app/MaterialsDump.h"

#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"

namespace kst {

nlohmann::ordered_json DescribeMaterials(const Engine& engine) {
  // Made an object explicitly, so that without materials the result is {} rather than null.
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const MeshRenderer* renderer : engine.FindObjectsOfType<MeshRenderer>(true))
    for (const auto& material : renderer->sharedMaterials()) {
      // Skips empty material slots and keeps the first material of each name.
      if (!material || out.contains(material->name)) continue;
      nlohmann::ordered_json textures = nlohmann::ordered_json::object();
      // A property without a texture is listed as null.
      for (const auto& [property, texture] : material->textures())
        textures[property] = texture ? nlohmann::ordered_json(texture->name) : nullptr;
      out[material->name] = {{"shader", material->shader()}, {"textures", std::move(textures)}};
    }
  return out;
}

}  // namespace kst
