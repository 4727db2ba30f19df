#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace kst {

// A button that opens content from a bundle of the content server (a 3D region, the tour's
// region step). While the bundle manifest does not list its bundle, the button is visibly
// disabled (dimmed, not clickable) and its note says why; once the manifest lists it, the
// button works. The check runs every frame, so a manifest that arrives later enables it.
class BundleButton final : public Component {
  KST_COMPONENT(BundleButton)
 public:
  std::string BundleName;
  Ref<Node> Note;  // optional: shown while the bundle is not available

  void Update() override;
  void Fields(FieldVisitor& v) override;

 private:
  void Dim(bool dimmed);
  int available_ = -1;  // unknown at first
  bool dimmed_ = false;
};

}  // namespace kst
