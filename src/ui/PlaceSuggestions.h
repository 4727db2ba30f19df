#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "ui/PlaceIndex.h"

namespace kst {

class GUIControl;
class InputField;

// Finding a place by its name in the position panel. While the field holds text that is no
// number, up to eight buttons below it offer the best places for it (PlaceIndex); each sends
// "DataLocatePlace1" … "DataLocatePlace8". The place index (build setting PlaceIndexFile) is
// loaded the first time the panel opens; a missing or damaged index is logged once and leaves
// the search to numbers.
//
// Lives on the position panel's node.
class PlaceSuggestions final : public Component {
  KST_COMPONENT(PlaceSuggestions)
 public:
  Ref<InputField> Field;
  std::vector<Ref<Node>> Buttons;  // each with a Text on its child "Label"

  void OnEnable() override;
  void Update() override;
  void Fields(FieldVisitor& v) override;

  // The index, loaded on first use; null when it can't be.
  const PlaceIndex* index();
  // The place the i-th shown button offers.
  std::optional<PlaceIndex::Place> Shown(size_t i) const;
  // The place whose name folds to the same text as `name` (the most populous of them).
  std::optional<PlaceIndex::Place> FindExact(const std::string& name);
  // Shows the suggestions for `text` now.
  void Refresh(const std::string& text);

  // The component on the interface controller's position panel (null, logged, without one).
  static PlaceSuggestions* Of(const GUIControl& gc);
  // Text of a suggestion button: the name and, when known, the country code.
  static std::string Label(const PlaceIndex::Place& place);

 private:
  std::shared_ptr<PlaceIndex> index_;  // copies of the panel share it
  bool loadTried_ = false;
  std::optional<std::string> shownFor_;
  std::vector<std::uint32_t> shown_;
};

}  // namespace kst
