#include "core/AppVersion.h"

namespace kst {

// KST_VERSION comes from the build, for this file alone.
const char* AppVersion() {
  return KST_VERSION;
}

}  // namespace kst
