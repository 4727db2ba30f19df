#include "tiles/TileTypes.h"

#include "platform/scenefile/AssetRegistry.h"
#include "platform/scenefile/ComponentRegistry.h"
#include "tiles/TileManager.h"

namespace kst {

void RegisterTileTypes(ComponentRegistry& components, AssetRegistry& /*assets*/) {
  components.Add<TileManager>();
}

}  // namespace kst
