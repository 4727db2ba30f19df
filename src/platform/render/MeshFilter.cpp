/*
 * Exposes the mesh reference to a field visitor as \"mesh\".
 */
#include "platform/render/MeshFilter.h"

namespace kst {

void MeshFilter::Fields(FieldVisitor& v) {
  Visit(v, "mesh", mesh);
}

}  // namespace kst
