#include "ui/UiTypes.h"

#include "platform/scenefile/AssetRegistry.h"
#include "platform/scenefile/ComponentRegistry.h"
#include "ui/GUIControl.h"

namespace kst {

void RegisterUiTypes(ComponentRegistry& components, AssetRegistry& assets) {
  components.Add<GUIControl>();
  static_cast<void>(assets);
}

}  // namespace kst
