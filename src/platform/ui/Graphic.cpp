/*
 * Looks up the rectangle and the nearest canvas anew at each call instead of caching them, and
 * presents the graphic's fields to a visitor by name.
 */
#include "platform/ui/Graphic.h"

#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace kst {

RectTransform* Graphic::rectTransform() const {
  return GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
  return node() ? node()->GetComponentInParent<Canvas>() : nullptr;
}

void Graphic::Fields(FieldVisitor& v) {
  Visit(v, "color", color);
  Visit(v, "raycastTarget", raycastTarget);
  Visit(v, "material", material);
}

}  // namespace kst
