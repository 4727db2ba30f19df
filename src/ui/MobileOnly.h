#pragma once

#include "platform/scene/Component.h"

namespace kst {

// Shows its node only on a phone or tablet (Android, iPhone): for widgets whose action exists only
// there, such as the app-store buttons of the sibling apps.
class MobileOnly final : public Component {
  KST_COMPONENT(MobileOnly)
 public:
  void Awake() override;
};

}  // namespace kst
