/*
 * Keeps the fill amount within 0–1 on both ways in, the setter and the field visitor.
 */
#include "platform/ui/Image.h"

namespace kst {

void Image::SetFillAmount(float amount) {
  fillAmount_ = Clamp01(amount);
}

void Image::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  Visit(v, "sprite", sprite);
  Visit(v, "type", type);
  Visit(v, "fillMethod", fillMethod);
  Visit(v, "fillOrigin", fillOrigin);
  Visit(v, "preserveAspect", preserveAspect);
  Visit(v, "fillAmount", fillAmount_);
  // A visitor may write the member directly, past SetFillAmount: 1.5 becomes 1 here.
  fillAmount_ = Clamp01(fillAmount_);
}

}  // namespace kst
