/*
 * Finds a group's members by searching the engine's toggles on each call, so no member list has to
 * be kept up to date. Switching members off goes through Toggle::Set, which asks the group again
 * whether that is allowed.
 */
#include "platform/ui/ToggleGroup.h"

#include "platform/scene/Engine.h"
#include "platform/ui/Toggle.h"

namespace kst {

std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : Engine::Get().FindObjectsOfType<Toggle>())
    if (t->group.get() == this && t->isActiveAndEnabled()) out.push_back(t);
  return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles())
    if (t->isOn()) out.push_back(t);
  return out;
}

bool ToggleGroup::AnyTogglesOn() const {
  return !ActiveToggles().empty();
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  const bool allowed = allowSwitchOff;
  // Lifted for the loop, because Toggle::Set would otherwise refuse to switch off the last member.
  allowSwitchOff = true;
  const Ref<ToggleGroup> self(this);
  for (auto& t : ActiveToggles()) {
    t->Set(false, notify);
    // A listener may have destroyed the group; restoring the flag would then write to a dead
    // object.
    if (!self) return;
  }
  allowSwitchOff = allowed;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
  std::vector<Ref<Toggle>> others;
  for (Toggle* t : ActiveToggles())
    if (t != toggle) others.emplace_back(t);
  // Listeners of one toggle may destroy the others; the weak references skip those.
  for (auto& t : others)
    if (t) t->Set(false, notify);
}

void ToggleGroup::Fields(FieldVisitor& v) {
  Visit(v, "allowSwitchOff", allowSwitchOff);
}

}  // namespace kst
