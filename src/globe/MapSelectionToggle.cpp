/*
 * Forwards a toggle's value changes to the GUIControl, which is looked up at the time of the
 * change and not kept; without one the change is dropped.
 */
#include "globe/MapSelectionToggle.h"

#include "core/ApplicationData.h"
#include "platform/core/Log.h"
#include "platform/ui/Toggle.h"
#include "ui/GUIControl.h"

namespace kst {

void MapSelectionToggle::Awake() {
  auto* toggle = GetComponent<Toggle>();
  if (!toggle) {
    Log::Error("MapSelectionToggle: " + node()->name() + " carries no Toggle");
    return;
  }
  // The listener holds a Ref and tests it, so a call after this component is gone does nothing.
  const Ref<MapSelectionToggle> self(this);
  listener_ = toggle->onValueChanged.AddListener([self](bool) {
    if (self) self->Changed();
  });
}

void MapSelectionToggle::Changed() {
  ApplicationData* ado = ApplicationData::GetADO();
  auto* controller = ado ? ado->GetComponent<GUIControl>() : nullptr;
  auto* toggle = GetComponent<Toggle>();
  if (controller && toggle) controller->ChangedMapSelectionToggle(*toggle);
}

void MapSelectionToggle::OnDestroy() {
  // listener_ is still 0 if Awake found no Toggle.
  if (auto* toggle = GetComponent<Toggle>(); toggle && listener_) {
    toggle->onValueChanged.RemoveListener(listener_);
  }
}

}  // namespace kst
