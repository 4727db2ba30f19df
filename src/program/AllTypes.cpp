/*
 * Hands the same two registries to each layer's register function in turn.
 */
#include "program/AllTypes.h"

#include "core/CoreTypes.h"
#include "globe/GlobeTypes.h"
#include "localization/LocalizationTypes.h"
#include "markers/MarkerTypes.h"
#include "platform/scenefile/PlatformTypes.h"
#include "tiles/TileTypes.h"
#include "ui/UiTypes.h"

namespace kst {

// Works only on the registries passed in, so separate pairs can be filled independently. Repeated
// calls on one pair are not filtered here.
void RegisterAllTypes(ComponentRegistry& components, AssetRegistry& assets) {
  // Each layer adds a line here with its Register…Types function.
  RegisterPlatformTypes(components, assets);
  RegisterCoreTypes(components, assets);
  RegisterGlobeTypes(components, assets);
  RegisterLocalizationTypes(components, assets);
  RegisterUiTypes(components, assets);
  RegisterMarkerTypes(components, assets);
  RegisterTileTypes(components, assets);
}

}  // namespace kst
