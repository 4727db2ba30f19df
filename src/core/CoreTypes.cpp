/*
 * Enters the application state and the bundle manager in the component registry.
 */
#include "core/CoreTypes.h"

#include "core/ApplicationData.h"
#include "core/AssetBundleManager.h"
#include "platform/scenefile/AssetRegistry.h"
#include "platform/scenefile/ComponentRegistry.h"

namespace kst {

void RegisterCoreTypes(ComponentRegistry& components, AssetRegistry& assets) {
  components.Add<ApplicationData>();
  components.Add<AssetBundleManager>();
  // Nothing is added to assets; the cast avoids an unused-parameter warning.
  static_cast<void>(assets);
}

}  // namespace kst
