#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace kst {

// Makes the button on its node one of the language panel's buttons: a click selects the
// language of its code ("DE", "EN", "ES", "FR", "PT", "IT") through the application state, which
// closes the panel, stores the choice and turns every label to the new language.
class LanguageButton final : public Component {
  KST_COMPONENT(LanguageButton)
 public:
  std::string LanguageCode;

  void Awake() override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace kst
