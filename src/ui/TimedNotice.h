#pragma once

#include "platform/scene/Component.h"

namespace kst {

// Hides its node `Seconds` after each time it is shown (a short notice line).
class TimedNotice final : public Component {
  KST_COMPONENT(TimedNotice)
 public:
  float Seconds = 6;

  void OnEnable() override { shownFor_ = 0; }
  void Update() override;
  void Fields(FieldVisitor& v) override;

 private:
  float shownFor_ = 0;
};

}  // namespace kst
