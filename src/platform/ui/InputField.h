#pragma once

#include <string>
#include <string_view>

#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace kst {

// A field the user types text into. The text never holds more than characterLimit characters
// (0: no limit; characters are UTF-8 code points). Setting it announces the change
// (onValueChanged) exactly when the resulting text differs from the old one. Editing ends when
// the field loses focus or, in a single-line field, when a line break is typed: the command goes
// out and onEndEdit runs.
//
// The field shows its text in textComponent, and `placeholder` (a hint) while the text is empty.
// It shows the first kShownLines lines only: a pasted list of many thousand lines stays whole in
// the field, but the label does not lay out more than a field can ever show.
class InputField final : public Selectable {
  KST_COMPONENT(InputField)
 public:
  enum class LineType { SingleLine, MultiLineNewline };
  static constexpr int kShownLines = 200;

  Signal<const std::string&> onValueChanged;
  Signal<const std::string&> onEndEdit;
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  LineType lineType = LineType::SingleLine;

  const std::string& text() const { return text_; }
  void SetText(std::string text) { Set(std::move(text), true); }
  void SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);  // cuts the text when it is longer (with announcement)

  bool isFocused() const { return focused_; }
  void ActivateInputField();    // takes the keyboard (when interactable)
  void DeactivateInputField();  // ends the edit
  // Typed text, added at the end while focused; whatever does not fit the limit is dropped.
  void AppendText(std::string_view typed);
  // Removes the last character while focused.
  void Backspace();
  void Click() override { ActivateInputField(); }
  // The part of a text that the label shows: up to and with the kShownLines-th line break.
  static std::string_view ShownPart(std::string_view text);

  void Start() override;
  void Fields(FieldVisitor& v) override;

 private:
  void Set(std::string text, bool notify);
  void ShowText();

  std::string text_;
  int characterLimit_ = 0;
  bool focused_ = false;
};

}  // namespace kst
