/*
 * Listeners run only when SendCommand returns true, so it can hold a click back.
 */
#include "platform/ui/Button.h"

namespace kst {

void Button::Click() {
  if (!IsInteractable()) return;
  if (SendCommand()) onClick.Invoke();
}

}  // namespace kst
