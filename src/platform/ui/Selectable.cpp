/*
 * Tracks the press state and sends the command, setting state before listeners run.
 */
#include "platform/ui/Selectable.h"

#include "platform/ui/CommandSink.h"

namespace kst {

void Selectable::PointerDown() {
  if (!IsInteractable() || pressed_) return;
  pressed_ = true;
  onPointerDown.Invoke();
}

void Selectable::PointerUp() {
  // Does not ask IsInteractable, so a widget disabled while pressed is still released.
  if (!pressed_) return;
  pressed_ = false;
  onPointerUp.Invoke();
}

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled();
}

bool Selectable::SendCommand() {
  if (command.empty()) return true;
  // The Ref shows after the dispatch whether this widget survived it.
  const Ref<Selectable> self(this);
  const std::string copy = command;  // the sink may destroy this widget
  CommandSink::Dispatch(copy);
  return static_cast<bool>(self);
}

void Selectable::Fields(FieldVisitor& v) {
  Visit(v, "command", command);
  Visit(v, "interactable", interactable);
}

}  // namespace kst
