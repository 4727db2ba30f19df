#include "ui/UiTypes.h"

#include "platform/scenefile/AssetRegistry.h"
#include "platform/scenefile/ComponentRegistry.h"
#include "ui/GUIControl.h"
#include "ui/PlaceSuggestions.h"
#include "ui/ZoomHoldButton.h"

namespace kst {

void RegisterUiTypes(ComponentRegistry& components, AssetRegistry& assets) {
  components.Add<GUIControl>();
  components.Add<ZoomHoldButton>();
  components.Add<PlaceSuggestions>();
  static_cast<void>(assets);
}

}  // namespace kst
