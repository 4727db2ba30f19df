/*
 * Makes GPSMarker and PlaceTable known to the component registry by type; nothing is added to the
 * asset registry.
 */
#include "markers/MarkerTypes.h"

#include "markers/GPSMarker.h"
#include "markers/PlaceTable.h"
#include "platform/scenefile/AssetRegistry.h"
#include "platform/scenefile/ComponentRegistry.h"

namespace kst {

void RegisterMarkerTypes(ComponentRegistry& components, AssetRegistry& /*assets*/) {
  components.Add<GPSMarker>();
  components.Add<PlaceTable>();
}

}  // namespace kst
