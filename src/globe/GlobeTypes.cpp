#include "globe/GlobeTypes.h"

#include "globe/RotatingCamera.h"
#include "platform/scenefile/AssetRegistry.h"
#include "platform/scenefile/ComponentRegistry.h"

namespace kst {

void RegisterGlobeTypes(ComponentRegistry& components, AssetRegistry& assets) {
  components.Add<RotatingCamera>();
  static_cast<void>(assets);
}

}  // namespace kst
