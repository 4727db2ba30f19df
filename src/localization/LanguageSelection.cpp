// Language selection of the application state and the refresh of every localised label.
#include <string>

#include "core/ApplicationData.h"
#include "localization/Languages.h"
#include "localization/LokaID.h"
#include "platform/ui/Dropdown.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

// The drop-downs whose options are texts of the language: option i shows the id prefix + i.
struct LocalisedDropdown {
  Ref<Dropdown> GUIControl::*member;
  const char* prefix;
};
constexpr LocalisedDropdown kLocalisedDropdowns[] = {
    {&GUIControl::CityDisplay, "INGAME_CITIES"},
    {&GUIControl::SeasonTime, "OPTIONS_SEASON"},
};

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
  // The captions name the chosen option's id first, so that the refresh below writes the chosen
  // option in the new language (and not the option chosen at the last change of language).
  for (const LocalisedDropdown& d : kLocalisedDropdowns) {
    Dropdown* dropdown = gc ? (gc.get()->*d.member).get() : nullptr;
    if (!dropdown) continue;
    for (size_t i = 0; i < dropdown->options.size(); ++i)
      dropdown->options[i].text = Loka(d.prefix + std::to_string(i));
    if (dropdown->captionText)
      if (auto* caption = dropdown->captionText->node()->GetComponent<LokaID>())
        caption->StringID = d.prefix + std::to_string(dropdown->value());
  }
  if (Engine::Exists())
    for (LokaID* label : Engine::Get().FindObjectsOfType<LokaID>())
      if (label->enabled()) label->SetText();
}

}  // namespace kst
