#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace kst {

// The post-processing layer of a camera: while this component is enabled the renderer applies
// the effect set named by `profile` to what the camera on the same node draws.
class PostProcessing final : public Component {
  KST_COMPONENT(PostProcessing)
 public:
  std::string profile = "Default";

  void Fields(FieldVisitor& v) override;
};

}  // namespace kst
