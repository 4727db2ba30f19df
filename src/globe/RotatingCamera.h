#pragma once

#include <cstdint>

#include "platform/math/EngineMath.h"
#include "platform/scene/Component.h"

namespace kst {

class ApplicationData;
class Camera;
class GUIControl;
class InputState;

// The mode of an orbit camera: what zoom acts on, whether it orbits, idles and pans.
enum class CamType : std::int32_t {
  Rotation3DPos = 0,       // distance zoom, orbit, idle rotation, pan with three fingers
  RotationPointFOV = 1,    // field-of-view zoom, orbit about its own axes, idle rotation
  MapCamOrtho = 2,         // orthographic-size zoom, one-finger / left-button pan
  Rotation3DPosGlobe = 3,  // distance zoom, orbit
};

// Turns touch, mouse and keyboard input into camera motion: orbits the camera of its node around
// a rotation point, pans that point, zooms by distance, field of view or orthographic size, keeps
// the camera inside angle, distance and height limits, and in two modes turns slowly by itself
// after IdleTime seconds without input. On the curved tile view (CameraIsOnSphere) it moves the
// rig two levels up by a horizontal angle GeoPosLat and a vertical angle GeoPosLon instead.
//
// Sphere rig: "Center" (rig) → "SphereCam" (the target point, 40 units out on the rig's x axis)
// → "SphereCamera" (this node). Applying the rig sets the rig's world rotation to the Euler angles
// (0, −GeoPosLat, GeoPosLon): GeoPosLon is the latitude below the camera, GeoPosLat its
// longitude minus 1° (the names are crossed on purpose; other subsystems rely on it).
//
// The user steers only while m_CameraControl is set; the globe scenes and the curved tile view
// set it, the return to the main menu clears it.
class RotatingCamera final : public Component {
  KST_COMPONENT(RotatingCamera)
 public:
  // The rig angles never reach the poles: W/S and drags stop short of this latitude.
  static constexpr float kSphereLatitudeLimit = 89.7f;
  // The sphere camera's pitch is its height angle over the ground at its point; it stays this
  // far above the ground's plane (below it the camera would look up at the terrain from inside
  // the globe).
  static constexpr float kSphereLowestPitch = 5;

  RotatingCamera() = default;

  CamType CameraType = CamType::Rotation3DPos;
  bool OptionsAllowKeyboardControl = true;
  Ref<ApplicationData> ADO;
  Ref<GUIControl> gc;
  Ref<Node> CameraTargetPointTransform;  // the point looked at and orbited; panning moves it
  Vec3 RotationPoint{0, 10, 0};          // centre of orbit and zoom
  int IdleRotationSpeed = 1;  // degrees per second when idle; also the final move's factor
  int MouseHorizontalSpeed = 200;
  int MouseVerticalSpeed = 120;
  float ZoomSpeed = 100;  // distance per unit of zoom input
  float RestrictionHight = 0.1f;
  float RestrictionAngleXMin = -70;
  float RestrictionAngleXMax = 80;
  float RestrictionDistanceMin = 1;
  float RestrictionDistanceMax = 50;
  int IdleTime = 15;  // seconds without input before idle rotation starts
  float IdleCounter = 0;
  bool IdleSwitch = false;
  Vec3 CamResetPosition{0};
  Quat CamResetRotation{1, 0, 0, 0};
  Vec3 TargetPosition{0};  // where the camera is to be; the final move takes it there
  bool m_CameraControl = false;
  float m_CameraDistanceFromRotation = 0;
  float MapLineDistance = 25;  // marker thresholds read by the markers
  float MapSignDistance = 10;
  bool CameraIsOnSphere = false;
  float GeoPosLat = 0;
  float GeoPosLon = 0;
  bool flipped = false;

  // One zoom step in or out, as the held zoom buttons of the one-finger control give it.
  void ZoomStepIn() { ZoomStep(+1); }
  void ZoomStepOut() { ZoomStep(-1); }

  // The speed factor of the current frame (from the distance of the previous one).
  float speedFactor() const { return a_; }

  // Moves the place the camera is to be (and the camera) back along its line from RotationPoint
  // until a sphere of `radius` round RotationPoint fits the narrower of the view's two fields of
  // view (a portrait screen is narrower than it is high), within RestrictionDistanceMax; nothing
  // when the sphere fits already.
  void FitSphereInView(float radius);

  void Awake() override;
  void Update() override;
  void Fields(FieldVisitor& v) override;

 private:
  // Per-frame facts every step reads.
  struct FrameInput {
    const InputState& input;
    float width;  // screen size in pixels
    float height;
    float dt;  // frame time in seconds
    float s;   // Shift factor of the keyboard step (1 when that step did not run)
  };

  float SpeedFactor() const;
  // Whether this camera turns by itself after IdleTime without input: the kinds that do, and a
  // globe camera under the user's control while the globe's rotate option is on.
  bool TurnsWhenIdle() const;
  void FollowTarget();
  void KeepLevelWhenTooLow();
  void IdleRotation(const FrameInput& in);
  void KeyboardMove(FrameInput& in);
  void TouchPan(const FrameInput& in);
  void MousePan(const FrameInput& in);
  void Orbit(const FrameInput& in);
  void KeepSphereTargetOnGrid();
  void RollAndFreeLook(const FrameInput& in);
  void WheelAndKeyZoom(const FrameInput& in);
  void Pinch(const FrameInput& in);
  void FinalMove(const FrameInput& in);

  void ZoomStep(int direction);
  // Moves the camera toward (z > 0) or away from RotationPoint by z × ZoomSpeed (on the sphere
  // z × ZoomSpeed × its distance), inside the distance and height limits, at once.
  void DistanceZoom(float z);
  // Moves the target node (when there is one) and TargetPosition by `offset`.
  void MoveTarget(const Vec3& offset);
  // Adds a drag to the rig angles unless it would carry the camera past the latitude limit.
  void DragOnSphere(float dx, float dy);
  void ApplyRig();
  void OverlayActivate();
  void OverlayRotationActivate();
  bool OneFingerPanelActive() const;
  bool OneFingerMove() const;
  bool OneFingerRotate() const;
  // World up, or on the sphere the globe's outward direction at the point orbited.
  Vec3 LocalUp() const;
  Vec3 YawAxis() const;
  // Degrees looking down: the engine's pitch in the range −90 to 90, or on the sphere the
  // camera's height angle above the ground's plane at RotationPoint.
  float Pitch() const;
  Vec3 PitchAxis() const;
  Vec3 HorizontalForward() const;
  Camera* camera() const;

  Vec3 IdleMousePosition{0};
  Ref<Node> Cam;
  float m_oldTouchDistance = 0;
  Vec2 m_OldTouch1{0};
  Vec2 m_OldTouch2{0};
  bool m_mobile = false;
  bool m_WebGLiOS = false;

  float a_ = 1;  // speed factor of this frame
};

}  // namespace kst
