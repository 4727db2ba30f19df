/*
 * Sets up marker labels near the camera's target in batches, and keeps the application's marker
 * lists in step with the scene. PrepareLabelsTask is a coroutine: it walks the children of a node,
 * initialises and shows the markers within a distance, and pauses after each full batch. The
 * marker list comes from a cache in ApplicationData, shared with RebuildMarkerLists and gathered
 * anew only when the root or the scene's shape changes.
 */
#include "markers/LabelPreparation.h"

#include <string_view>
#include <vector>

#include "core/ApplicationData.h"
#include "globe/RotatingCamera.h"
#include "markers/GPSMarker.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "tiles/TileManager.h"

namespace kst {
namespace {

std::vector<Ref<GPSMarker>> MarkersBelow(const Node& root) {
  std::vector<Ref<GPSMarker>> out;
  for (GPSMarker* m : root.GetComponentsInChildren<GPSMarker>(true)) out.emplace_back(m);
  return out;
}

// The point the preparation measures from: the orbit camera's target point, or the camera.
std::optional<Vec3> TargetPoint(ApplicationData& ado) {
  // Fills in a missing active camera as a side effect, so later readers of ActiveCamera see it
  // too.
  if (!ado.ActiveCamera && ado.GlobalCamera) ado.ActiveCamera = ado.GlobalCamera->node();
  Node* camera = ado.ActiveCamera.get();
  if (!camera) return std::nullopt;
  const auto* orbit = camera->GetComponent<RotatingCamera>();
  if (orbit && orbit->CameraTargetPointTransform)
    return orbit->CameraTargetPointTransform->position();
  return camera->position();
}

bool Skipped(const Node& child) {
  const std::string_view name = child.name();
  return name == "MarkerGroupDisaster" || name == "MarkerGroupTiles";
}

void EndPreparation(ApplicationData& ado) {
  if (TileManager* tiles = ado.tileManager.get()) tiles->LabelUpdateRunning = false;
}

// Every marker below `root`, from the last gathering when that was over the same root and no
// node or component has come, gone or moved since.
const std::vector<Ref<GPSMarker>>& GatherMarkers(ApplicationData& ado, Node* root) {
  const unsigned long shape = Node::shapeCount();
  // An empty result is cached as well: the optional tells "never gathered" from "no markers
  // found".
  if (!ado.gatheredMarkers || ado.gatheredMarkersRoot != root ||
      ado.gatheredMarkersShape != shape) {
    ado.gatheredMarkers = root ? MarkersBelow(*root) : std::vector<Ref<GPSMarker>>{};
    ado.gatheredMarkersRoot = root;
    ado.gatheredMarkersShape = shape;
  }
  return *ado.gatheredMarkers;
}

}  // namespace

void RebuildMarkerLists(ApplicationData& ado) {
  Node* root = ado.GlobeBaseMarkers.get();
  if (TileManager* tiles = ado.tileManager.get())
    root = tiles->ShowSphere3DModels ? tiles->CurvedMarkers.get() : tiles->StaticMarkers.get();
  ado.MarkerList = GatherMarkers(ado, root);
  // Without a MarkerGroupData node the previous MarkerListData stays as it was.
  if (Node* data = Engine::Get().Find("MarkerGroupData")) ado.MarkerListData = MarkersBelow(*data);
}

Task PrepareLabelsTask(ApplicationData& adoRef, Ref<Node> go, float distance) {
  Ref<ApplicationData> ado(&adoRef);
  if (!go) {
    EndPreparation(adoRef);
    co_return;
  }
  ado->MarkerList = GatherMarkers(*ado, go.get());
  // Measured once before the loop, so camera movement during the pauses does not change which
  // markers qualify.
  const std::optional<Vec3> target = TargetPoint(*ado);
  if (!target) {
    EndPreparation(*ado);
    co_return;
  }
  // The children are taken first: a batch's list rebuild may change the scene below.
  std::vector<Ref<Node>> children;
  for (const auto& child : go->children()) children.emplace_back(child.get());
  for (const Ref<Node>& child : children) {
    if (!child || Skipped(*child)) continue;
    child->SetActive(true);
    const std::vector<Ref<GPSMarker>> markers = MarkersBelow(*child);
    // Counts per child: a child with fewer than kLabelBatch newly prepared markers causes neither
    // a list update nor a pause.
    int batch = 0;
    for (const Ref<GPSMarker>& ref : markers) {
      GPSMarker* m = ref.get();
      if (!m || m->InitDone) continue;
      // A marker exactly at the distance is left out, and its InitDone is not touched here, so a
      // later run can still pick it up.
      if (glm::length(m->node()->position() - *target) >= distance) continue;
      m->InitMarker();
      m->node()->SetActive(true);
      if (Node* parent = m->node()->parent()) parent->SetActive(true);
      m->UpdateMarker();
      if (++batch < kLabelBatch) continue;
      ado->UpdateMarkerList();
      co_await Seconds{kLabelBatchPause};
      // The references are checked again after the pause, since the scene may have changed
      // meanwhile; the markers still to come get the same check at the top of the loop.
      if (!ado) co_return;
      batch = 0;
    }
  }
  EndPreparation(*ado);
}

}  // namespace kst
