/*
 * Hands the textures of each mesh's materials, then those of the skybox, to the cache's Prefetch.
 */
#include "app/render/PicturePrefetch.h"

#include "app/render/FrameSnapshot.h"
#include "app/render/TextureCache.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace kst {

void PicturePrefetch::Frame(const FrameSnapshot& snapshot, TextureCache& textures) {
  const auto prefetch = [&](const Material* material) {
    if (!material) return;
    for (const auto& [property, texture] : material->textures()) textures.Prefetch(texture);
  };
  // Skips only a repeat of the material just before, as in runs of meshes that share one; a
  // material that returns later is passed on again.
  const Material* last = nullptr;
  for (const FrameSnapshot::MeshItem& m : snapshot.meshes)
    for (const auto& material : m.renderer->sharedMaterials())
      if (material.get() != last) prefetch(last = material.get());
  if (const auto sky = RenderSettings::skybox()) prefetch(sky.get());
}

}  // namespace kst
