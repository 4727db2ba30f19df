/*
 * Passes the profile name to a FieldVisitor under the key "profile".
 */
#include "platform/render/PostProcessing.h"

namespace kst {

void PostProcessing::Fields(FieldVisitor& v) {
  Visit(v, "profile", profile);
}

}  // namespace kst
