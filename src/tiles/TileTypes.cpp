/*
 * Registers five component types, one Add call for each.
 */
#include "tiles/TileTypes.h"

#include "platform/scenefile/AssetRegistry.h"
#include "platform/scenefile/ComponentRegistry.h"
#include "tiles/CurvedCopy.h"
#include "tiles/GeoPosition.h"
#include "tiles/HeightGradientLegend.h"
#include "tiles/Tile.h"
#include "tiles/TileManager.h"

namespace kst {

void RegisterTileTypes(ComponentRegistry& components, AssetRegistry& assets) {
  components.Add<TileManager>();
  components.Add<Tile>();
  components.Add<HeightGradientLegend>();
  components.Add<GeoPosition>();
  components.Add<CurvedCopy>();
  // No asset type is added here; the cast keeps the compiler from warning about the parameter,
  // which stays for the common signature.
  static_cast<void>(assets);
}

}  // namespace kst
