#include "markers/MarkerTypes.h"

#include "platform/scenefile/AssetRegistry.h"
#include "platform/scenefile/ComponentRegistry.h"

namespace kst {

void RegisterMarkerTypes(ComponentRegistry& /*components*/, AssetRegistry& /*assets*/) {
  // No component types yet: the subsystem's first component adds its line here.
}

}  // namespace kst
