/*
 * Keeps the image's colour from Awake as the unchosen one and recolours the image in each Update;
 * a missing `group` counts as unchosen.
 */
#include "ui/TabState.h"

#include "platform/ui/Image.h"

namespace kst {

void TabState::Awake() {
  if (const auto* image = GetComponent<Image>()) normalColor_ = image->color;
}

void TabState::Update() {
  auto* image = GetComponent<Image>();
  if (!image) return;
  const bool chosen = group && group->activeSelf();
  image->color = chosen ? selectedColor : normalColor_;
}

void TabState::Fields(FieldVisitor& v) {
  Visit(v, "group", group);
  Visit(v, "selectedColor", selectedColor);
}

}  // namespace kst
