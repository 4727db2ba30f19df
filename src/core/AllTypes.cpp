#include "core/AllTypes.h"

#include "platform/scenefile/PlatformTypes.h"

namespace kst {

void RegisterAllTypes(ComponentRegistry& components, AssetRegistry& assets) {
  // Each layer adds a line here with its Register…Types function.
  RegisterPlatformTypes(components, assets);
}

}  // namespace kst
