#include "platform/scenefile/PlatformTypes.h"

#include "platform/scenefile/AssetRegistry.h"
#include "platform/scenefile/ComponentRegistry.h"

namespace kst {

void RegisterPlatformTypes(ComponentRegistry& components, AssetRegistry& assets) {
  // One line per type, as the engine's components and assets arrive:
  //   components.Add<Toggle>();
  //   assets.Add("Material", &Material::FromSceneFile);
  static_cast<void>(components);
  static_cast<void>(assets);
}

}  // namespace kst
