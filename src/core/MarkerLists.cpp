// The application state's marker operations. The marker subsystem does the work through the
// operations it installs (core/MarkerOperations.h); without them these do nothing.
#include <string>

#include "core/ApplicationData.h"
#include "core/MarkerOperations.h"
#include "platform/core/Log.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "ui/GUIControl.h"

namespace kst {

void ApplicationData::UpdateMarkerList() {
  if (MarkerOperations* ops = MarkerOperations::Installed()) ops->RebuildMarkerLists(*this);
  // The rebuild leaves this command out, so it follows here, once the lists are new; it is sent
  // even when no operations are installed.
  if (gc) gc->GUICommand("CityDisplay");
}

void ApplicationData::CombineMeshes(Node* go, const std::vector<CombineInstance>& ci) {
  if (!go) return;
  Log::Info(go->name() + " - Try Combining MeshCount: " + std::to_string(ci.size()));
  // Existing components are reused and missing ones added, so a repeated call replaces the mesh on
  // the same node instead of stacking components.
  auto* filter = go->GetComponent<MeshFilter>();
  if (!filter) filter = go->AddComponent<MeshFilter>();
  auto* renderer = go->GetComponent<MeshRenderer>();
  if (!renderer) renderer = go->AddComponent<MeshRenderer>();
  auto mesh = std::make_shared<Mesh>();
  mesh->name = go->name();
  mesh->CombineMeshes(ci, true, true);
  filter->mesh = mesh;
  renderer->SetSharedMaterial(MarkerLinesMaterial);
  go->SetActive(true);
}

void ApplicationData::PrepareLabels(Node* go, float distance, bool /*LoadAllOther*/) {
  // This only starts the frame task; the labels may still be unfinished when the call returns.
  if (MarkerOperations* ops = MarkerOperations::Installed())
    StartTask(ops->PrepareLabels(*this, go, distance));
}

void ApplicationData::StartLabelUpdate() {
  PrepareLabels(Engine::Get().Find("StaticMarkers"), 5, false);
}

void ApplicationData::OptimizeMarker() {
  if (MarkerOperations* ops = MarkerOperations::Installed()) ops->OptimizeMarker(*this);
}

void ApplicationData::UpdateMarkers() {
  MarkerOperations* ops = MarkerOperations::Installed();
  // Leaving before the two Take calls means a camera move or refresh request is not taken while no
  // operations are installed.
  if (!ops) return;
  if (TakeCameraMove()) ops->Tick(*MarkerList);
  // A camera move alone ends here: the markers are ticked, but without a refresh or label
  // preparation.
  if (!TakeMarkerRefresh()) return;
  if (MarkerList) ops->Refresh(*MarkerList);
  if (MarkerListData) ops->Refresh(*MarkerListData);
  if (!tileManager) PrepareLabels(GlobeBaseMarkers.get(), 20, false);
}

}  // namespace kst
