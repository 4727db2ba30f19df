// The application state's marker operations: the marker lists' rebuild, the label preparation,
// the pin combiner and the per-frame tick and refresh.
#include <string>

#include "core/ApplicationData.h"
#include "markers/GPSMarker.h"
#include "markers/LabelPreparation.h"
#include "markers/MarkerOptimizer.h"
#include "platform/core/Log.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

// Destroyed markers left in a list are skipped.
template <typename Each>
void ForEachMarker(const std::vector<Ref<GPSMarker>>& markers, Each each) {
  for (const Ref<GPSMarker>& m : markers)
    if (GPSMarker* marker = m.get()) each(*marker);
}

}  // namespace

void ApplicationData::UpdateMarkerList() {
  RebuildMarkerLists(*this);
  if (gc) gc->GUICommand("CityDisplay");
}

void ApplicationData::CombineMeshes(Node* go, const std::vector<CombineInstance>& ci) {
  if (!go) return;
  Log::Info(go->name() + " - Try Combining MeshCount: " + std::to_string(ci.size()));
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
  StartTask(LabelPreparation(go, distance));
}

Task ApplicationData::LabelPreparation(Node* go, float distance) {
  return PrepareLabelsTask(*this, Ref<Node>(go), distance);
}

void ApplicationData::StartLabelUpdate() {
  PrepareLabels(Engine::Get().Find("StaticMarkers"), 5, false);
}

void ApplicationData::OptimizeMarker() {
  kst::OptimizeMarker(*this);
}

void ApplicationData::UpdateMarkers() {
  if (TakeCameraMove() && MarkerList) ForEachMarker(*MarkerList, [](GPSMarker& m) { m.Tick(); });
  if (!TakeMarkerRefresh()) return;
  if (MarkerList) ForEachMarker(*MarkerList, [](GPSMarker& m) { m.UpdateMarker(); });
  if (MarkerListData) ForEachMarker(*MarkerListData, [](GPSMarker& m) { m.UpdateMarker(); });
  if (!tileManager) PrepareLabels(GlobeBaseMarkers.get(), 20, false);
}

}  // namespace kst
