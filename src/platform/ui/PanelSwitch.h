#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace kst {

// Makes the button on its node show or hide a panel by itself, without a command: a click flips
// the panel's own active flag. A panel's open button and its close button both carry one. The
// panels of `alsoHides` (others that would lie in the same place) close when it opens one.
class PanelSwitch final : public Component {
  KST_COMPONENT(PanelSwitch)
 public:
  Ref<Node> panel;
  std::vector<Ref<Node>> alsoHides;

  void Awake() override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace kst
