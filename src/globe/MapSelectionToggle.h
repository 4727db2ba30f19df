#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/Signal.h"

namespace kst {

// Sits beside a Toggle of the map-style chooser and reports the toggle's value changes to the
// interface controller's ChangedMapSelectionToggle (the toggle's node name names the style).
class MapSelectionToggle final : public Component {
  KST_COMPONENT(MapSelectionToggle)
 public:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Changed();

  Signal<bool>::ListenerId listener_ = 0;
};

}  // namespace kst
