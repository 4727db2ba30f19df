/*
 * Keeps a row of buttons in step with the text of an input field. Update compares the text with
 * the one last handled and calls Refresh on a change; Refresh stores the matching place numbers in
 * shown_, in button order, and Shown turns a button's position back into a place. The index is
 * loaded through index(), which the other steps call before searching.
 */
#include "ui/PlaceSuggestions.h"

#include <filesystem>

#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Node.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "ui/ControlSteps.h"
#include "ui/GUIControl.h"
#include "ui/TypedPosition.h"

namespace kst {

void PlaceSuggestions::Fields(FieldVisitor& v) {
  Visit(v, "Field", Field);
  Visit(v, "Buttons", Buttons);
}

const PlaceIndex* PlaceSuggestions::index() {
  // Set before the attempt, so a missing or damaged file is not read and logged again at each
  // later call.
  if (!loadTried_) {
    loadTried_ = true;
    const std::string path = BuildSettings::Global().GetString("PlaceIndexFile");
    // A build without the content step has no index: the panel then takes numbers only.
    std::error_code ec;
    // With the error code, a failed check counts as a missing file instead of throwing.
    if (!std::filesystem::exists(path, ec)) {
      Log::Info("Place search: no place index at " + path + "; positions only");
      return nullptr;
    }
    std::string error;
    index_ = PlaceIndex::Load(path, error);
    if (index_)
      Log::Info("Place search: " + std::to_string(index_->placeCount()) + " places from " + path);
    else
      Log::Error("Place search: the place index is unusable (" + error + ")");
  }
  return index_.get();
}

void PlaceSuggestions::OnEnable() {
  index();
  // Forgetting the handled text makes the next Update refresh the buttons even if the field is
  // unchanged.
  shownFor_.reset();
}

void PlaceSuggestions::Update() {
  if (Field && (!shownFor_ || Field->text() != *shownFor_)) Refresh(Field->text());
}

void PlaceSuggestions::Refresh(const std::string& text) {
  shownFor_ = text;
  // Cleared first, so a number, an overlong text or a missing index leaves no places and the loop
  // below hides the buttons.
  shown_.clear();
  // Numbers are positions, not names.
  if (index() && !TypedPosition::ParseDegrees(text) && text.size() <= TypedPosition::kMaxLength)
    shown_ = index_->Suggest(text, std::min(Buttons.size(), PlaceIndex::kMaxSuggestions));
  for (size_t i = 0; i < Buttons.size(); ++i) {
    Node* button = Buttons[i].get();
    // An unset button still uses up its position, which keeps button i matched to shown_[i].
    if (!button) continue;
    const bool used = i < shown_.size();
    button->SetActive(used);
    if (!used) continue;
    if (Node* label = button->FindChild("Label"))
      if (auto* t = label->GetComponent<Text>()) t->text = Label(index_->place(shown_[i]));
  }
}

std::optional<PlaceIndex::Place> PlaceSuggestions::Shown(size_t i) const {
  if (!index_ || i >= shown_.size()) return std::nullopt;
  return index_->place(shown_[i]);
}

std::optional<PlaceIndex::Place> PlaceSuggestions::FindExact(const std::string& name) {
  if (!index()) return std::nullopt;
  const auto found = index_->FindExact(name);
  if (!found) return std::nullopt;
  return index_->place(*found);
}

// A place "Paris" with country "FR" reads "Paris (FR)".
std::string PlaceSuggestions::Label(const PlaceIndex::Place& place) {
  return place.country.empty() ? place.name : place.name + " (" + place.country + ")";
}

PlaceSuggestions* PlaceSuggestions::Of(const GUIControl& gc) {
  Node* panel = Required(gc, KST_GC_NODE(InputPositionPanel));
  if (!panel) return nullptr;
  auto* suggestions = panel->GetComponent<PlaceSuggestions>();
  if (!suggestions) Log::Error("Place search: the position panel has no PlaceSuggestions");
  return suggestions;
}

}  // namespace kst
