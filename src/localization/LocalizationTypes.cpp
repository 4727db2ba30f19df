/*
 * Makes the three localisation components known to the component registry.
 */
#include "localization/LocalizationTypes.h"

#include "localization/LanguageButton.h"
#include "localization/Localization.h"
#include "localization/LokaID.h"
#include "platform/scenefile/AssetRegistry.h"
#include "platform/scenefile/ComponentRegistry.h"

namespace kst {

void RegisterLocalizationTypes(ComponentRegistry& components, AssetRegistry& assets) {
  components.Add<Localization>();
  components.Add<LokaID>();
  components.Add<LanguageButton>();
  // No asset type is added here; the cast marks the parameter as used.
  static_cast<void>(assets);
}

}  // namespace kst
