// The globe material set-up of start-up and the render-layer helper.
#include <array>
#include <memory>
#include <string>

#include "core/ApplicationData.h"
#include "globe/MaterialLibrary.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

// 66/255 in red, green and blue: the specular map of the ASTER style.
constexpr float kSpecNullGrey = 0.25882354f;
// One more than the highest entry read by kWorkingMaterials, which is 11.
constexpr size_t kBuiltInEntries = 12;

// Ties a library entry to the ApplicationData field that receives its copy, through a pointer to
// member, so one loop can fill fields of different names.
struct WorkingMaterial {
  std::shared_ptr<Material> ApplicationData::*field;
  const char* name;
  size_t entry;  // of the built-in library
};

// Entries 4 to 9 of the built-in library are skipped here; the clouds sit at 10 and 11.
constexpr std::array kWorkingMaterials{
    WorkingMaterial{&ApplicationData::GlobeMat1, "GlobeMat1", 0},
    WorkingMaterial{&ApplicationData::GlobeMat2, "GlobeMat2", 1},
    WorkingMaterial{&ApplicationData::GlobeLightMat1, "GlobeLightMat1", 2},
    WorkingMaterial{&ApplicationData::GlobeLightMat2, "GlobeLightMat2", 3},
    WorkingMaterial{&ApplicationData::GlobeCloudMat1, "GlobeCloudMat1", 10},
    WorkingMaterial{&ApplicationData::GlobeCloudMat2, "GlobeCloudMat2", 11},
};

// Accepts a null node, so the result of a failed search can be passed straight in. Null comes back
// after the error is logged, and the caller then skips that layer and goes on with the rest.
MeshRenderer* RendererOf(Node* node, const char* what) {
  MeshRenderer* renderer = node ? node->GetComponent<MeshRenderer>() : nullptr;
  if (!renderer) Log::Error(std::string("SetUpGlobeMaterials: no mesh renderer on ") + what);
  return renderer;
}

}  // namespace

// Gives the globe its own working materials at start-up. The checks come before the first
// assignment, so a missing library, a short list or an empty entry returns with the fields, the
// renderers, SpecNullTexture and the sky untouched. A missing renderer is milder: its layer is
// skipped and the remaining steps still run.
void ApplicationData::SetUpGlobeMaterials() {
  Node* parent = GlobeBase ? GlobeBase->parent() : nullptr;
  MaterialLibrary* library = parent ? parent->GetComponent<MaterialLibrary>() : nullptr;
  if (!library) {
    Log::Error("SetUpGlobeMaterials: the parent of GlobeBase carries no MaterialLibrary");
    return;
  }
  const auto& list = library->MaterialList;
  if (list.size() < kBuiltInEntries) {
    Log::Error("SetUpGlobeMaterials: the built-in library holds " + std::to_string(list.size()) +
               " materials, 12 are needed");
    return;
  }
  // A separate pass ahead of the copying: with one shared loop, an empty entry 10 would leave four
  // fields already replaced.
  for (const WorkingMaterial& w : kWorkingMaterials) {
    if (!list[w.entry]) {
      Log::Error("SetUpGlobeMaterials: entry " + std::to_string(w.entry) +
                 " of the built-in library is empty");
      return;
    }
  }
  for (const WorkingMaterial& w : kWorkingMaterials) {
    // The copy keeps later changes to a working material out of the library's own material, which
    // stays available as a source.
    auto copy = std::make_shared<Material>(*list[w.entry]);
    copy->name = w.name;
    this->*w.field = std::move(copy);
  }

  // List entry 0 of a library feeds slot 1 and entry 1 feeds slot 0 (the western hemisphere).
  if (MeshRenderer* surface = RendererOf(GlobeBase.get(), "GlobeBase"))
    surface->SetSharedMaterials({GlobeMat2, GlobeMat1});
  Engine& engine = Engine::Get();
  if (MeshRenderer* lights = RendererOf(engine.Find("GlobeBase/globe/Lights"), "the lights layer"))
    lights->SetSharedMaterials({GlobeLightMat2, GlobeLightMat1});
  if (MeshRenderer* clouds = RendererOf(engine.Find("GlobeBase/globe/Clouds"), "the cloud layer"))
    clouds->SetSharedMaterials({GlobeCloudMat2, GlobeCloudMat1});

  // One pixel is enough for an even value over the whole surface, whatever the texture
  // coordinates.
  SpecNullTexture = std::make_shared<Texture>(1, 1);
  SpecNullTexture->name = "SpecNullTexture";
  SpecNullTexture->SetPixel(0, 0, Vec4(kSpecNullGrey, kSpecNullGrey, kSpecNullGrey, 1));

  // The star background that the sun step turns is the sky behind every camera.
  if (auto* controller = GetComponent<GUIControl>(); controller && controller->Skybox)
    RenderSettings::SetSkybox(controller->Skybox);
}

// Sets the node first and then its whole subtree, depth first; a null node ends the call without
// effect.
void ApplicationData::SetLayerRecursively(Node* go, int layerNumber) {
  if (!go) return;
  go->SetLayer(layerNumber);
  for (const auto& child : go->children()) SetLayerRecursively(child.get(), layerNumber);
}

}  // namespace kst
