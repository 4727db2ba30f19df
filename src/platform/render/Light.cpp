/*
 * Hands each of the light's settings to a visitor under a fixed name and does no lighting work
 * itself.
 */
#include "platform/render/Light.h"

namespace kst {

void Light::Fields(FieldVisitor& v) {
  Visit(v, "type", type);
  Visit(v, "color", color);
  Visit(v, "intensity", intensity);
  Visit(v, "range", range);
  Visit(v, "spotAngle", spotAngle);
  Visit(v, "shadows", shadows);
  Visit(v, "shadowStrength", shadowStrength);
  Visit(v, "cullingMask", cullingMask);
}

}  // namespace kst
