/*
 * Switches a two-state widget and keeps it consistent with its group. Set does the work for clicks
 * and setters alike: it may refuse a switch-off, then stores, shows, lets the group react and
 * announces last.
 */
#include "platform/ui/Toggle.h"

namespace kst {

bool Toggle::InActiveGroup() const {
  return group && group->isActiveAndEnabled() && isActiveAndEnabled();
}

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  if (!on && InActiveGroup() && !group->allowSwitchOff) {
    bool othersOn = false;
    for (Toggle* t : group->toggles()) othersOn |= t != this && t->isOn_;
    if (!othersOn) return;  // the group keeps one toggle on
  }
  // Stored before the group is told: the other toggles' own Set(false) looks for a toggle still
  // on, and finds this one.
  isOn_ = on;
  ShowState();
  if (on && InActiveGroup()) {
    // Listeners of the other toggles may destroy this one, so it is checked before its members are
    // used again.
    const Ref<Toggle> self(this);
    group->NotifyToggleOn(this, notify);
    if (!self) return;
  }
  if (notify && SendCommand()) onValueChanged.Invoke(on);
}

void Toggle::Click() {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::ShowState() {
  if (graphic) graphic->SetEnabled(isOn_);
}

void Toggle::Start() {
  ShowState();
}

void Toggle::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  Visit(v, "isOn", isOn_);
  Visit(v, "group", group);
  Visit(v, "graphic", graphic);
}

}  // namespace kst
