#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/ToggleGroup.h"

namespace kst {

// An on/off switch. Setting isOn announces the new state (command, then onValueChanged) exactly
// when it differs from the old one; SetIsOnWithoutNotify changes it silently.
//
// In an active group, a toggle that turns on turns the group's other toggles off first (with or
// without announcement, as the change itself), and the last toggle on in a group that does not
// allow switching off stays on. `graphic` (the check mark) is enabled exactly while on.
class Toggle final : public Selectable {
  KST_COMPONENT(Toggle)
 public:
  Signal<bool> onValueChanged;
  Ref<ToggleGroup> group;
  Ref<Graphic> graphic;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  // Flips the state (when interactable).
  void Click() override;

  void Start() override;
  void Fields(FieldVisitor& v) override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowState();
  bool InActiveGroup() const;

  bool isOn_ = false;
};

}  // namespace kst
