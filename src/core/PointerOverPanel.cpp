// The application state's per-frame routine: is the pointer over an interface panel? And, once
// the cameras have moved, the markers' tick.
#include <array>

#include "core/ApplicationData.h"
#include "platform/input/InputState.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

// Whether the screen point lies in the panel's own rectangle, seen through its canvas's camera.
bool PanelContains(Node& panel, const Vec2& screenPoint) {
  auto* rect = panel.GetComponent<RectTransform>();
  if (!rect) return false;
  const Canvas* canvas = rect->canvas();
  const Camera* camera = canvas ? canvas->eventCamera() : nullptr;
  Vec2 local;
  if (!RectTransform::ScreenPointToLocalPointInRectangle(*rect, screenPoint, camera, local))
    return false;
  return rect->rect().Contains(local);
}

}  // namespace

void ApplicationData::Update() {
  UpdatePointerOverPanel();
}

void ApplicationData::LateUpdate() {
  if (ActiveCamera) UpdateMarkers();
}

void ApplicationData::UpdatePointerOverPanel() {
  onGUI = false;
  if (!gc) return;
  const Vec2 pointer = InputState::Current().mousePosition();
  const std::array<Node*, 4> panels = {gc->MenuOptions.get(), gc->MenuOptionsTiles.get(),
                                       gc->PanelInGameTutorial.get(),
                                       gc->PanelInGameTutorial2.get()};
  for (Node* panel : panels)
    if (panel && panel->activeInHierarchy() && PanelContains(*panel, pointer)) onGUI = true;
  // While the position panel is open the whole screen counts as interface.
  if (gc->InputPositionPanel && gc->InputPositionPanel->activeInHierarchy()) onGUI = true;
}

}  // namespace kst
