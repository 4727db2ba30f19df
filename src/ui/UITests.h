#pragma once

#include "platform/scene/Component.h"
#include "platform/task/Task.h"

namespace kst {

// The developer capture keys, watched every frame; a key held for several frames acts once per
// frame: L shares a picture of the view (ShareScreenshot of the interface controller found
// through "ADO"), P captures the screen with the interface and O without it, into the build
// setting DeveloperCaptureDirectory as "Kestrane_ScreenShot_H.M.S.png".
class UITests final : public Component {
  KST_COMPONENT(UITests)
 public:
  void Update() override;
  void Fields(FieldVisitor&) override {}

  // Captures the screen, with the interface or without it (the screen-space canvases are then
  // switched off for the frame that is captured).
  Task Screenshot(bool ui);
};

}  // namespace kst
