#pragma once

#include "platform/scene/Component.h"

namespace kst {

// The slow drift of the globe behind the main menu, on the camera rig UI_CamRotator: the rig
// swings its pitch between about −22.5° and +22.5° (fastest in the middle, 2.5° per second;
// slowest at the turning points, 0.1° per second) and turns its yaw at −2° per second, a light
// turns along, and the globe camera (the rig's first child) eases toward a framing that suits the
// screen's orientation. With RotateMode off the rig stands at identity and the camera looks at
// the globe's centre. While it drifts, the renderer draws the drift at eight pictures a second.
class CamRotatorScript final : public Component {
  KST_COMPONENT(CamRotatorScript)
 public:
  bool RotateMode = false;   // from the scene
  bool up = true;            // swinging upward (pitch increasing)
  bool down = false;         // swinging downward
  float deltaX = 0;          // pitch speed factor
  float test = 0;            // the rig's pitch in degrees, in (−180, 180]
  float testSin = 0;         // cos(test / 45 × π)
  Ref<Node> LightObj;        // from the scene; may be absent
  float CamDistance = -180;  // wanted local depth of the camera
  float CamLookUp = 0;       // wanted local pitch of the camera, degrees
  float CamSideLook = 0;     // wanted local yaw of the camera, degrees

  void Update() override;
  void Fields(FieldVisitor& v) override;

 private:
  void Swing(float dt);
  void Frame(float t);
  void Rest();
};

}  // namespace kst
