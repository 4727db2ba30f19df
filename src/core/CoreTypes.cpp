#include "core/CoreTypes.h"

#include "core/ApplicationData.h"
#include "platform/scenefile/AssetRegistry.h"
#include "platform/scenefile/ComponentRegistry.h"

namespace kst {

void RegisterCoreTypes(ComponentRegistry& components, AssetRegistry& assets) {
  components.Add<ApplicationData>();
  static_cast<void>(assets);
}

}  // namespace kst
