#pragma once

#include "platform/scene/Component.h"

namespace kst {

// Makes the button on its node one of the two zoom buttons of the one-finger control: pressing
// it sets the interface controller's zoom-in (or zoom-out) state, releasing it clears the state
// again. The orbit camera zooms a step every frame while the state is set.
class ZoomHoldButton final : public Component {
  KST_COMPONENT(ZoomHoldButton)
 public:
  bool zoomIn = true;  // false: the zoom-out button

  void Awake() override;
  void Fields(FieldVisitor& v) override;

 private:
  void SetState(bool held) const;
};

}  // namespace kst
