/*
 * Registers the interface's component types, from the controller to the developer capture keys,
 * with the component registry in one call.
 */
#include "ui/UiTypes.h"

#include "platform/scenefile/AssetRegistry.h"
#include "platform/scenefile/ComponentRegistry.h"
#include "ui/BundleButton.h"
#include "ui/GUIControl.h"
#include "ui/MobileOnly.h"
#include "ui/PlaceSuggestions.h"
#include "ui/TabState.h"
#include "ui/TimedNotice.h"
#include "ui/UITests.h"
#include "ui/ViewKindSymbol.h"
#include "ui/ZoomHoldButton.h"

namespace kst {

void RegisterUiTypes(ComponentRegistry& components, AssetRegistry& assets) {
  components.Add<GUIControl>();
  components.Add<ZoomHoldButton>();
  components.Add<BundleButton>();
  components.Add<MobileOnly>();
  components.Add<TabState>();
  components.Add<ViewKindSymbol>();
  components.Add<PlaceSuggestions>();
  components.Add<TimedNotice>();
  components.Add<UITests>();
  // No asset type is added here; the cast marks the parameter as deliberately unread, which keeps
  // compilers from warning about it.
  static_cast<void>(assets);
}

}  // namespace kst
