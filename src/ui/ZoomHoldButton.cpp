/*
 * Turns a button's press and release into a held state on the interface controller. Awake attaches
 * both listeners once, and each event goes through SetState, which picks the zoom direction.
 */
#include "ui/ZoomHoldButton.h"

#include "core/ApplicationData.h"
#include "platform/core/Log.h"
#include "platform/scene/Node.h"
#include "platform/ui/Selectable.h"
#include "ui/GUIControl.h"

namespace kst {

void ZoomHoldButton::Awake() {
  auto* button = GetComponent<Selectable>();
  if (!button) {
    Log::Error("ZoomHoldButton on " + node()->path() + ": the node has no button");
    return;
  }
  // The listeners live in the button, so they hold a checked reference instead of a bare this.
  const Ref<ZoomHoldButton> self(this);
  button->onPointerDown.AddListener([self] {
    if (self) self->SetState(true);
  });
  button->onPointerUp.AddListener([self] {
    if (self) self->SetState(false);
  });
}

void ZoomHoldButton::SetState(bool held) const {
  ApplicationData* ado = ApplicationData::GetADO();
  // Looked up at each event, so the controller need not exist yet when Awake runs.
  GUIControl* gc = ado ? ado->GetComponent<GUIControl>() : nullptr;
  if (!gc) return;
  if (zoomIn) {
    gc->SetZoomStateIn(held);
  } else {
    gc->SetZoomStateOut(held);
  }
}

void ZoomHoldButton::Fields(FieldVisitor& v) {
  Visit(v, "zoomIn", zoomIn);
}

}  // namespace kst
