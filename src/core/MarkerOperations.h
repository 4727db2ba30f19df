#pragma once

#include <vector>

#include "platform/scene/Object.h"
#include "platform/task/Task.h"

namespace kst {

class ApplicationData;
class GPSMarker;
class GUIControl;
class Node;

// The marker subsystem's side of the operations that the application state and the interface
// controller offer for markers (the marker lists' refresh, label preparation, the city display,
// the pin combiner). The subsystem sits above the hubs: it installs its implementation when its
// types are registered, and the hubs forward to it. Without one installed, the hubs' marker
// operations do nothing.
class MarkerOperations {
 public:
  virtual ~MarkerOperations() = default;

  // The periodic tick of every marker of the list (a frame in which the camera moved).
  virtual void Tick(const std::vector<Ref<GPSMarker>>& markers) = 0;
  // One refresh (visibility, size, facing, height) of every marker of the list.
  virtual void Refresh(const std::vector<Ref<GPSMarker>>& markers) = 0;
  // Rebuilds the application state's two marker lists (without running "CityDisplay").
  virtual void RebuildMarkerLists(ApplicationData& ado) = 0;
  // The label preparation's frame task over the markers below `go`.
  virtual Task PrepareLabels(ApplicationData& ado, Node* go, float distance) = 0;
  // The city display by the drop-down's mode.
  virtual void UpdateCityDisplay(GUIControl& gc) = 0;
  virtual void CheckCityLabel(GUIControl& gc, int min, int max) = 0;
  virtual bool ShowCityMarkerOnMap(const GUIControl& gc, const GPSMarker& m) = 0;
  // Merges the globe markers' pins into sixteen combined meshes.
  virtual void OptimizeMarker(ApplicationData& ado) = 0;

  static MarkerOperations* Installed();
  static void Install(MarkerOperations* operations);
};

}  // namespace kst
