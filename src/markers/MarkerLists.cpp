// The application state's marker operations: the marker lists' rebuild, the label preparation,
// the pin combiner and the per-frame tick and refresh.
#include <string>
#include <utility>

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

// Destroyed markers left in a list are skipped. The markers lie all over the heap and a refresh
// does little with each, so a pass over thousands waits mostly for memory: the reference, the
// marker and the nodes it reaches are asked for some places ahead, each step one place nearer,
// so that the loads of several markers overlap.
template <typename Each>
void ForEachMarker(const std::vector<Ref<GPSMarker>>& markers, Each each) {
  constexpr size_t kAhead = 4;
  const size_t n = markers.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 3 * kAhead < n) markers[i + 3 * kAhead].Prefetch();
    if (i + 2 * kAhead < n)
      if (const GPSMarker* ahead = markers[i + 2 * kAhead].get()) ahead->PrefetchSelf();
    if (i + kAhead < n)
      if (const GPSMarker* ahead = markers[i + kAhead].get()) ahead->PrefetchParts();
    if (GPSMarker* marker = markers[i].get()) each(*marker);
  }
}

}  // namespace

void ApplicationData::UpdateMarkerList() {
  if (markerListBatch_) {
    markerListStale_ = true;
    return;
  }
  RebuildMarkerLists(*this);
  if (gc) gc->GUICommand("CityDisplay");
}

void ApplicationData::BeginMarkerListBatch() {
  markerListBatch_ = true;
}

void ApplicationData::EndMarkerListBatch() {
  markerListBatch_ = false;
  if (std::exchange(markerListStale_, false)) UpdateMarkerList();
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
  RefreshMarkers();
  if (!tileManager) PrepareLabels(GlobeBaseMarkers.get(), 20, false);
}

void ApplicationData::RefreshMarkers() {
  if (MarkerList) ForEachMarker(*MarkerList, [](GPSMarker& m) { m.UpdateMarker(); });
  if (MarkerListData) ForEachMarker(*MarkerListData, [](GPSMarker& m) { m.UpdateMarker(); });
}

}  // namespace kst
