#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace kst {

class Toggle;

// Makes its toggles exclusive: at most one of them is on. The members are the active, enabled
// toggles whose `group` is this component.
class ToggleGroup final : public Component {
  KST_COMPONENT(ToggleGroup)
 public:
  bool allowSwitchOff = false;  // whether all members may be off

  std::vector<Toggle*> toggles() const;
  std::vector<Toggle*> ActiveToggles() const;  // the members that are on
  bool AnyTogglesOn() const;
  // Turns every member off, even where switching off is not allowed.
  void SetAllTogglesOff(bool notify = true);
  // Called by a member that turned on: turns the others off.
  void NotifyToggleOn(Toggle* toggle, bool notify = true);

  void Fields(FieldVisitor& v) override;
};

}  // namespace kst
