// The application state's per-frame bookkeeping of the active camera's position: markers are
// ticked only in frames in which the camera moved, and refreshed fully on a pointer release, a
// turn of the wheel, or when asked (a view was entered).
#include <utility>

#include "core/ApplicationData.h"
#include "platform/input/InputState.h"
#include "platform/scene/Node.h"

namespace kst {

bool ApplicationData::TakeCameraMove() {
  if (!ActiveCamera || !MarkerList) return false;
  const Vec3 position = ActiveCamera->position();
  if (position == OldCamPosition) return false;
  OldCamPosition = position;
  return true;
}

bool ApplicationData::TakeMarkerRefresh() {
  const InputState& input = InputState::Current();
  const bool asked = std::exchange(markerRefreshWanted_, false);
  if (!asked && !input.GetMouseButtonUp(0) && input.GetAxis("Mouse ScrollWheel") == 0) return false;
  if (ActiveCamera && MarkerList) OldCamPosition = ActiveCamera->position();
  return true;
}

}  // namespace kst
