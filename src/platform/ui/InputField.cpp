/*
 * Edits a text at its end and mirrors it into a label and a hint. Typing, deleting and setting all
 * pass through Set, which cuts to the limit, compares, stores, refreshes the label and only then
 * announces. Listeners and commands may destroy the field, so members are not touched after them
 * unless a Ref confirms it is still there.
 */
#include "platform/ui/InputField.h"

#include <algorithm>

namespace kst {
namespace {

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Cuts `text` after `limit` code points (0: no limit).
void Truncate(std::string& text, int limit) {
  if (limit <= 0) return;
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Counting at lead bytes keeps characters whole: with limit 2, "aéb" (4 bytes) is cut at byte
    // 3, after both bytes of é.
    if (IsContinuationByte(text[i])) continue;
    if (count == limit) {
      text.resize(i);
      return;
    }
    ++count;
  }
}

}  // namespace

void InputField::Set(std::string text, bool notify) {
  Truncate(text, characterLimit_);
  // Compared after the cut, so typing into a full field announces nothing.
  if (text == text_) return;
  text_ = std::move(text);
  ShowText();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = std::max(limit, 0);
  SetText(text_);
}

void InputField::ActivateInputField() {
  if (IsInteractable()) focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the command goes out, so a nested call returns at once.
  focused_ = false;
  const std::string text = text_;  // listeners may destroy the field
  if (SendCommand()) onEndEdit.Invoke(text);
}

void InputField::AppendText(std::string_view typed) {
  if (!focused_) return;
  if (lineType == LineType::SingleLine) {
    const size_t br = typed.find_first_of("\r\n");
    if (br != typed.npos) {
      // SetText runs listeners that may destroy the field. Typing "ab\ncd" adds "ab", drops the
      // rest and ends the edit.
      const Ref<InputField> self(this);
      SetText(text_ + std::string(typed.substr(0, br)));
      if (self) DeactivateInputField();
      return;
    }
  }
  SetText(text_ + std::string(typed));
}

void InputField::Backspace() {
  if (!focused_ || text_.empty()) return;
  std::string t = text_;
  size_t cut = t.size() - 1;
  while (cut > 0 && IsContinuationByte(t[cut])) --cut;
  t.resize(cut);
  SetText(std::move(t));
}

std::string_view InputField::ShownPart(std::string_view text) {
  size_t end = 0;
  for (int line = 0; line < kShownLines; ++line) {
    end = text.find('\n', end);
    if (end == text.npos) return text;
    ++end;
  }
  return text.substr(0, end);
}

void InputField::ShowText() {
  if (textComponent) textComponent->text = std::string(ShownPart(text_));
  if (placeholder) placeholder->SetEnabled(text_.empty());
}

void InputField::Start() {
  ShowText();
}

void InputField::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  Visit(v, "text", text_);
  Visit(v, "characterLimit", characterLimit_);
  Visit(v, "lineType", lineType);
  Visit(v, "textComponent", textComponent);
  Visit(v, "placeholder", placeholder);
  // Runs after both the text and its limit were visited; the label follows in Start.
  Truncate(text_, characterLimit_);
}

}  // namespace kst
