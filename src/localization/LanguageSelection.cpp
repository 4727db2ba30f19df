// Language selection of the application state and the refresh of every localised label.
#include <string>

#include "core/ApplicationData.h"
#include "localization/Languages.h"
#include "localization/LokaID.h"
#include "platform/ui/Dropdown.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

constexpr const char* kCityOptionPrefix = "INGAME_CITIES";

}  // namespace

void ApplicationData::SetLanguage(const std::string& LanguageString) {
  SelectedLanguage = LanguageString;
  // An unknown code is kept as the selected code but leaves the texts in their language.
  if (const auto index = LanguageIndexOf(LanguageString)) language = *index;
  Node* panel = gc ? gc->PanelLanguageSelection.get() : nullptr;
  if (panel) {
    // A choice made in the open language panel is stored in the settings file.
    if (panel->activeSelf()) WriteSettingsFile();
    panel->SetActive(false);
  }
  UpdateLoka();
}

void ApplicationData::UpdateLoka() {
  if (Engine::Exists())
    for (LokaID* label : Engine::Get().FindObjectsOfType<LokaID>())
      if (label->enabled()) label->SetText();

  Dropdown* cities = gc ? gc->CityDisplay.get() : nullptr;
  if (!cities) return;
  for (size_t i = 0; i < cities->options.size(); ++i)
    cities->options[i].text = Loka(kCityOptionPrefix + std::to_string(i));
  // The caption keeps the chosen option's text through its own text component.
  if (cities->captionText)
    if (auto* caption = cities->captionText->node()->GetComponent<LokaID>())
      caption->StringID = kCityOptionPrefix + std::to_string(cities->value());
}

}  // namespace kst
