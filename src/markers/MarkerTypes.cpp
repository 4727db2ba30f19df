#include "markers/MarkerTypes.h"

#include "markers/GPSMarker.h"
#include "platform/scenefile/AssetRegistry.h"
#include "platform/scenefile/ComponentRegistry.h"

namespace kst {

void RegisterMarkerTypes(ComponentRegistry& components, AssetRegistry& /*assets*/) {
  components.Add<GPSMarker>();
}

}  // namespace kst
