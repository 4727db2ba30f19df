#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/ui/Signal.h"

namespace kst {

// Base of the widgets the user acts on. Each widget sends its `command` (when set) to the
// CommandSink when it acts: a button when clicked, a toggle, slider or drop-down when its value
// changes with announcement, an input field when editing ends. The command goes out first, then
// the widget's own listeners run.
class Selectable : public Component {
 public:
  std::string command;
  bool interactable = true;

  // Raised when the pointer goes down on the widget and when it is released again.
  Signal<> onPointerDown;
  Signal<> onPointerUp;
  void PointerDown();
  void PointerUp();
  bool pressed() const { return pressed_; }

  // Interactable, enabled and on an active node: the widget takes input.
  bool IsInteractable() const;
  // A click or tap on the widget, as input routing delivers it (nothing unless IsInteractable).
  virtual void Click() {}

  void Fields(FieldVisitor& v) override;

 protected:
  // Sends the command when it is set. False when the widget was destroyed meanwhile, in which
  // case the caller must not touch it any more.
  bool SendCommand();

 private:
  bool pressed_ = false;
};

}  // namespace kst
