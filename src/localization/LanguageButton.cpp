/*
 * Wires the button on the node to the application state when the component awakes.
 */
#include "localization/LanguageButton.h"

#include "core/ApplicationData.h"
#include "platform/core/Log.h"
#include "platform/scene/Node.h"
#include "platform/ui/Button.h"

namespace kst {

void LanguageButton::Awake() {
  auto* button = GetComponent<Button>();
  if (!button) {
    Log::Error("LanguageButton on " + node()->path() + ": the node has no button");
    return;
  }
  // The listener tests this Ref at each click, so it does nothing once the component has gone.
  const Ref<LanguageButton> self(this);
  button->onClick.AddListener([self] {
    if (!self) return;
    if (ApplicationData* ado = ApplicationData::GetADO()) ado->SetLanguage(self->LanguageCode);
  });
}

void LanguageButton::Fields(FieldVisitor& v) {
  Visit(v, "LanguageCode", LanguageCode);
}

}  // namespace kst
