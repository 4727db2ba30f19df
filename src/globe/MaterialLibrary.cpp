/*
 * Exposes the material list to field visitors under its name.
 */
#include "globe/MaterialLibrary.h"

namespace kst {

void MaterialLibrary::Fields(FieldVisitor& v) {
  Visit(v, "MaterialList", MaterialList);
}

}  // namespace kst
