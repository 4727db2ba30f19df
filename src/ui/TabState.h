#pragma once

#include "platform/math/EngineMath.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace kst {

// Shows on a tab whether it is the chosen one: the tab's image takes `selectedColor` while the
// group the tab chooses shows, and its own colour otherwise (looked at every frame, so that the
// tab follows whatever shows the group: its click, the start-up state, the settings).
class TabState final : public Component {
  KST_COMPONENT(TabState)
 public:
  Ref<Node> group;
  Vec4 selectedColor{0.18f, 0.36f, 0.62f, 1};

  void Awake() override;
  void Update() override;
  void Fields(FieldVisitor& v) override;

 private:
  Vec4 normalColor_{1};
};

}  // namespace kst
