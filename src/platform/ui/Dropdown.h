#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace kst {

struct DropdownOption {
  std::string text;
  std::shared_ptr<Texture> image;  // optional
};

// A choice among options, shown as a caption (text and optional image of the chosen option) that
// opens a list. The value is the chosen option's index, kept within 0 … options − 1 (0 without
// options). Setting it announces the change (command, then onValueChanged) exactly when the
// resulting index differs from the old one.
class Dropdown final : public Selectable {
  KST_COMPONENT(Dropdown)
 public:
  Signal<int> onValueChanged;
  std::vector<DropdownOption> options;
  Ref<Text> captionText;
  Ref<Image> captionImage;

  int value() const { return value_; }
  void SetValue(int v) { Set(v, true); }
  void SetValueWithoutNotify(int v) { Set(v, false); }

  void AddOptions(const std::vector<std::string>& texts);
  // No options, value 0, no announcement.
  void ClearOptions();
  // Shows the chosen option in the caption (empty text when there is none). Call it after
  // changing the options.
  void RefreshShownValue();

  // The open list, for the renderer and input routing.
  bool expanded() const { return expanded_; }
  void Show();
  void Hide();
  // Picks an option of the open list and closes it.
  void SelectOption(int index);
  // Opens or closes the list (when interactable).
  void Click() override;

  void Start() override;
  void Fields(FieldVisitor& v) override;

 private:
  int Constrain(int v) const;
  void Set(int v, bool notify);

  int value_ = 0;
  bool expanded_ = false;
};

}  // namespace kst
