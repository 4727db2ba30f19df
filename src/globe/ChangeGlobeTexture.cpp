// Changing the globe's map style or base resolution.
#include <string>
#include <vector>

#include "core/ApplicationData.h"
#include "globe/GlobeTextureChange.h"
#include "globe/MaterialLibrary.h"
#include "platform/render/PostProcessing.h"
#include "platform/scene/Engine.h"

namespace kst {
namespace {

// The post-processing layer on the globe camera's node (the orbit camera is known here only as
// a component).
PostProcessing* GlobeCameraPostProcessing(const RefBase& globalCamera) {
  auto* camera = dynamic_cast<Component*>(globalCamera.object());
  return camera ? camera->GetComponent<PostProcessing>() : nullptr;
}

}  // namespace

void ApplicationData::ChangeGlobeTexture(const std::string& TargetLayer) {
  if (!startUpDone_) {
    StartTask(ChangeGlobeTextureAfterStartUp(TargetLayer));
    return;
  }
  Engine& engine = Engine::Get();
  std::vector<MaterialLibrary*> libraries = engine.FindObjectsOfType<MaterialLibrary>();
  std::vector<std::string> names;
  names.reserve(libraries.size());
  for (MaterialLibrary* library : libraries) names.push_back(library->node()->name());

  const GlobeTextureChange change =
      GlobeTextureChange::Plan(TargetLayer, static_cast<int>(BaseResolution), names);
  if (change.postProcessing != GlobeTextureChange::PostProcessing::Keep) {
    if (PostProcessing* layer = GlobeCameraPostProcessing(GlobalCamera))
      layer->SetEnabled(change.postProcessing == GlobeTextureChange::PostProcessing::On);
  }
  // Destroyed libraries go at the end of the frame; their materials and textures are released
  // with the last reference to them.
  for (size_t i : change.destroy) engine.Destroy(libraries[i]->node());

  switch (change.action) {
    case GlobeTextureChange::Action::ApplyBuiltIn:
      ApplyTextureChangeOnGlobe(nullptr);
      break;
    case GlobeTextureChange::Action::ApplyLoaded:
      ApplyTextureChangeOnGlobe(libraries[change.apply]->node());
      break;
    case GlobeTextureChange::Action::Load:
      // The bundle manager's asset loader brings the library and hands it to
      // OnMaterialLibraryLoaded.
      StartTask(LoadAssetBundleAsset(change.bundle, change.library, nullptr));
      break;
  }
  UpdateMarkerList();
}

Task ApplicationData::ChangeGlobeTextureAfterStartUp(std::string TargetLayer) {
  co_await Until{[this] { return startUpDone_; }};
  ChangeGlobeTexture(TargetLayer);
}

}  // namespace kst
