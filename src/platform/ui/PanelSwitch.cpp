/*
 * Wires a click listener to the button on the same node in Awake; without a button it logs an
 * error and stays idle.
 */
#include "platform/ui/PanelSwitch.h"

#include "platform/core/Log.h"
#include "platform/ui/Button.h"

namespace kst {

void PanelSwitch::Awake() {
  auto* button = GetComponent<Button>();
  if (!button) {
    Log::Error("PanelSwitch on " + node()->path() + ": the node has no button");
    return;
  }
  const Ref<PanelSwitch> self(this);
  // The button's signal holds this listener and may outlive the switch, so it captures a Ref and
  // checks it.
  button->onClick.AddListener([self] {
    if (!self || !self->panel) return;
    const bool open = !self->panel->activeSelf();
    self->panel->SetActive(open);
    if (open)
      for (const Ref<Node>& other : self->alsoHides)
        if (other) other->SetActive(false);
  });
}

void PanelSwitch::Fields(FieldVisitor& v) {
  Visit(v, "panel", panel);
  Visit(v, "alsoHides", alsoHides);
}

}  // namespace kst
