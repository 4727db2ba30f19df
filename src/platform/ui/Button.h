#pragma once

#include "platform/ui/Selectable.h"

namespace kst {

// A push button.
class Button final : public Selectable {
  KST_COMPONENT(Button)
 public:
  Signal<> onClick;

  // Sends the command, then calls the click listeners; nothing unless the button is
  // interactable, enabled and active.
  void Click() override;
};

}  // namespace kst
