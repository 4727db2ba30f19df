/*
 * Presents the shadow's colour, offset and alpha switch to a field visitor.
 */
#include "platform/ui/Shadow.h"

namespace kst {

void Shadow::Fields(FieldVisitor& v) {
  Visit(v, "effectColor", effectColor);
  Visit(v, "effectDistance", effectDistance);
  Visit(v, "useGraphicAlpha", useGraphicAlpha);
}

}  // namespace kst
