/*
 * Keeps a drop-down's chosen index, caption and open state in step. Both public setters go through
 * Set, which constrains the index, refreshes the caption and then announces; SelectOption joins
 * that path after closing the list. Fields moves the same state to and from a visitor.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

namespace kst {

int Dropdown::Constrain(int v) const {
  return options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::Set(int v, bool notify) {
  // Constraining comes before the comparison: with three options and value 2, a request for 7
  // becomes 2 and announces nothing.
  v = Constrain(v);
  if (v == value_) return;
  value_ = v;
  RefreshShownValue();
  // The caption is already up to date when listeners run, and they are skipped if SendCommand
  // returns false.
  if (notify && SendCommand()) onValueChanged.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (auto& t : texts) options.push_back({t, nullptr});
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  // options is public and can shrink without value_ following, so the index is checked before use.
  const bool has = value_ >= 0 && static_cast<size_t>(value_) < options.size();
  if (captionText) captionText->text = has ? options[static_cast<size_t>(value_)].text : "";
  if (captionImage) {
    captionImage->sprite = has ? options[static_cast<size_t>(value_)].image : nullptr;
    captionImage->SetEnabled(captionImage->sprite != nullptr);
  }
}

void Dropdown::Show() {
  if (IsInteractable()) expanded_ = true;
}

void Dropdown::Hide() {
  expanded_ = false;
}

void Dropdown::SelectOption(int index) {
  if (!expanded_) return;
  // Closes first, so listeners find the list closed; picking the current option just closes it.
  expanded_ = false;
  SetValue(index);
}

void Dropdown::Click() {
  if (!IsInteractable()) return;
  if (expanded_)
    Hide();
  else
    Show();
}

void Dropdown::Start() {
  RefreshShownValue();
}

void Dropdown::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  // The scene files hold the options as two parallel lists: texts and (optional) images.
  std::vector<std::string> texts;
  // The texts are copied out, visited and copied back, so one pass serves a visitor that reads
  // them as well as one that replaces them.
  for (auto& o : options) texts.push_back(o.text);
  Visit(v, "options", texts);
  if (texts.size() != options.size()) options.resize(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) options[i].text = std::move(texts[i]);
  AssetListAccess images{
      [this] { return options.size(); },
      [this](size_t i) { return std::static_pointer_cast<Asset>(options[i].image); },
      [this](size_t i, const std::shared_ptr<Asset>& a) {
        auto t = std::dynamic_pointer_cast<Texture>(a);
        // A null asset is accepted and clears the image; only an asset of another type is refused.
        if (a && !t) return false;
        options[i].image = std::move(t);
        return true;
      },
      [this](size_t n) {
        // Fewer images than options: the rest have none.
        if (n > options.size()) options.resize(n);
        for (size_t i = n; i < options.size(); ++i) options[i].image.reset();
      }};
  v.AssetList("optionImages", images);
  Visit(v, "value", value_);
  Visit(v, "captionText", captionText);
  Visit(v, "captionImage", captionImage);
  // Comes last because the valid range depends on the options visited above. It announces nothing.
  value_ = Constrain(value_);
}

}  // namespace kst
