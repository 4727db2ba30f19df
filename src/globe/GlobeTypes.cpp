/*
 * Registers the globe's four component types with the component registry under their C++ types.
 */
#include "globe/GlobeTypes.h"

#include "globe/CamRotatorScript.h"
#include "globe/MapSelectionToggle.h"
#include "globe/MaterialLibrary.h"
#include "globe/RotatingCamera.h"
#include "platform/scenefile/AssetRegistry.h"
#include "platform/scenefile/ComponentRegistry.h"

namespace kst {

void RegisterGlobeTypes(ComponentRegistry& components, AssetRegistry& assets) {
  components.Add<MaterialLibrary>();
  components.Add<CamRotatorScript>();
  components.Add<MapSelectionToggle>();
  components.Add<RotatingCamera>();
  // No asset type is added; the cast keeps the unused parameter from raising a warning.
  static_cast<void>(assets);
}

}  // namespace kst
