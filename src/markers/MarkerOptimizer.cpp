/*
 * Merges the pins of the globe's markers into one mesh per region. OptimizeMarker sorts each pin
 * into a cell by its marker's position, switches the pin off and then has the application state
 * combine each cell's list on a new node.
 */
#include "markers/MarkerOptimizer.h"

#include <string>
#include <vector>

#include "core/ApplicationData.h"
#include "markers/GPSMarker.h"
#include "platform/render/MeshFilter.h"
#include "platform/scene/Engine.h"

namespace kst {
namespace {

int LatBand(float lat) {
  if (lat >= 45) return 0;
  if (lat >= 0) return 1;
  if (lat <= -45) return 2;
  // Only a value that is not a number fails all four tests and gets -1, a band no cell has.
  if (lat > -45) return 3;
  return -1;
}

int LonBand(float lon) {
  if (lon >= 90) return 0;
  if (lon >= 0) return 1;
  if (lon <= -90) return 2;
  if (lon > -90) return 3;
  return -1;
}

}  // namespace

// Latitude 52.5 and stored longitude -13.4 give bands 0 and 3, which is index 9,
// "Globe_MeshCombiner10".
int CombinerCellOf(float lat, float lonWest) {
  const int latBand = LatBand(lat), lonBand = LonBand(lonWest);
  for (size_t i = 0; i < kCombinerCells.size(); ++i)
    if (kCombinerCells[i].latBand == latBand && kCombinerCells[i].lonBand == lonBand)
      return static_cast<int>(i);
  return -1;
}

void OptimizeMarker(ApplicationData& ado) {
  std::array<std::vector<CombineInstance>, kCombinerCells.size()> lists;
  if (Node* globe = Engine::Get().Find("globe")) {
    for (MeshFilter* filter : globe->GetComponentsInChildren<MeshFilter>()) {
      if (!filter->enabled()) continue;
      Node* pin = filter->node();
      Node* owner = pin->parent();
      if (!owner || owner->name().find("GPSMarker") == std::string::npos) continue;
      const auto* marker = owner->GetComponent<GPSMarker>();
      if (!marker) continue;
      const int cell = CombinerCellOf(marker->GPSLAT, marker->GPSLON);
      if (cell < 0) continue;
      // The world matrix carries the pin's placement into the combined mesh.
      lists[cell].push_back({filter->mesh, 0, pin->localToWorldMatrix()});
      pin->SetActive(false);
    }
  }
  for (size_t i = 0; i < kCombinerCells.size(); ++i) {
    Node* combined = Node::Create(std::string(kCombinerCells[i].name));
    ado.CombineMeshes(combined, lists[i]);
  }
}

}  // namespace kst
