/*
 * Turns, pans and zooms a camera around a point by mouse, touch, keyboard and idle rotation, under
 * rules that depend on CameraType and CameraIsOnSphere. Two positions are in play: the node's own
 * and TargetPosition, toward which FinalMove eases the node at the end of Update. A step that
 * moves the node and wants it to stay there therefore sets TargetPosition too. The steps share the
 * frame's input record and a_, a speed factor taken from the distance that the last full Update
 * stored. On the sphere a pan turns the rig above the camera instead of shifting the point.
 */
#include "globe/RotatingCamera.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/ApplicationData.h"
#include "globe/CameraGain.h"
#include "platform/env/Environment.h"
#include "platform/input/InputState.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/ui/Toggle.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;
constexpr int kMiddleButton = 2;

// Speed factor of a globe camera: zero at 25 units from its point, negative closer in.
constexpr float kGlobeNeutralDistance = 25;
constexpr float kGlobeDistancePerUnit = 100;
constexpr float kSpeedFactorCap = 5;
// Multiplies the WASD step but divides arrow turns and key zoom: Shift makes moves four times as
// large and turns and zooms four times as fine.
constexpr float kShiftFactor = 4;
constexpr float kKeyMoveStep = 0.1f;
constexpr float kArrowTurn = 0.0004f;
constexpr float kKeyZoom = 0.02f;
constexpr float kZoomStep = 0.01f;
constexpr float kFovZoomStep = 0.099999994f;  // 0.01 × 10 in single precision
// Smaller changes of the finger distance between two frames count as no pinch.
constexpr float kPinchThresholdPixels = 2;
constexpr float kTwistDegrees = 2.3f;
// DistanceZoom puts a camera that would sink below RestrictionHight this far above it.
constexpr float kLiftAboveLimit = 0.1f;
constexpr const char* kFlatTargetName = "_CamTargetPoint";

// A WASD key and where it moves: along this node's right axis, or along the horizontal forward
// direction. On the sphere the same signs move the horizontal and vertical rig angles.
struct KeyMove {
  Key key;
  float right;
  float forward;
};
constexpr std::array<KeyMove, 4> kKeyMoves = {{
    {Key::A, -1, 0},
    {Key::D, +1, 0},
    {Key::W, 0, +1},
    {Key::S, 0, -1},
}};

// An arrow key and the turn it sets (in units of 0.0004 × the gain); later entries win.
struct ArrowTurn {
  Key key;
  float yaw;
  float pitch;
};
constexpr std::array<ArrowTurn, 4> kArrowTurns = {{
    {Key::RightArrow, -1, 0},
    {Key::LeftArrow, +1, 0},
    {Key::UpArrow, 0, -1},
    {Key::DownArrow, 0, +1},
}};

// Zoom keys; the zoom-out keys are looked at second, so they win when both are held. The main
// keyboard's "+" is Shift and "=" on most layouts, so "=" zooms in as well.
struct ZoomKey {
  Key key;
  float direction;
};
constexpr std::array<ZoomKey, 7> kZoomKeys = {{
    {Key::KeypadPlus, +1},
    {Key::Plus, +1},
    {Key::Equals, +1},
    {Key::PageUp, +1},
    {Key::KeypadMinus, -1},
    {Key::Minus, -1},
    {Key::PageDown, -1},
}};

bool IsWebBuild() {
  return Environment::Current().platform() == RuntimePlatform::WebGL;
}

bool AnyArrowHeld(const InputState& input) {
  return std::ranges::any_of(kArrowTurns,
                             [&](const ArrowTurn& turn) { return input.GetKey(turn.key); });
}

}  // namespace

// Takes the camera's starting place both as the reset pose and as TargetPosition, so FinalMove has
// nothing to ease at first. In a web build the platform alone does not tell a phone from a
// desktop, so device type and operating system decide; the system name is tested last and
// overrides the device type.
void RotatingCamera::Awake() {
  ADO = ApplicationData::GetADO();
  gc = ADO ? ADO->GetComponent<GUIControl>() : nullptr;
  Cam = node();
  CamResetPosition = Cam->position();
  CamResetRotation = Cam->rotation();
  TargetPosition = Cam->position();

  const Environment& environment = Environment::Current();
  m_mobile = environment.IsMobilePlatform();
  if (environment.platform() == RuntimePlatform::WebGL) {
    if (environment.deviceType() == DeviceType::Desktop) m_mobile = m_WebGLiOS = false;
    const std::string& os = environment.operatingSystem();
    if (os.find("iOS") != std::string::npos) m_mobile = m_WebGLiOS = true;
    if (os.find("Android") != std::string::npos) m_mobile = true;
  }
}

// The order matters. The one-finger zoom buttons act even while the interface holds the input.
// FollowTarget refreshes RotationPoint before the steps that turn around it, and idle rotation
// runs even without camera control. The user's input comes after that, and FinalMove closes the
// frame because it eases toward the target the other steps have set.
void RotatingCamera::Update() {
  if (!Cam) return;
  if (gc && gc->OneFingerZoomIn) ZoomStepIn();
  if (gc && gc->OneFingerZoomOut) ZoomStepOut();
  a_ = SpeedFactor();
  if (!Cam->activeInHierarchy() || (ADO && ADO->onGUI)) return;

  const Environment& environment = Environment::Current();
  FrameInput in{InputState::Current(), float(environment.screenWidth()),
                float(environment.screenHeight()), Engine::Get().deltaTime(), 1};
  FollowTarget();
  KeepLevelWhenTooLow();
  IdleRotation(in);
  const Camera* view = camera();
  if (!view || !view->enabled() || !m_CameraControl) return;

  // Has to precede Orbit and WheelAndKeyZoom, which divide by the Shift factor that it stores in
  // the input record.
  KeyboardMove(in);
  TouchPan(in);
  MousePan(in);
  Orbit(in);
  KeepSphereTargetOnGrid();
  RollAndFreeLook(in);
  WheelAndKeyZoom(in);
  Pinch(in);
  FinalMove(in);
  // Measured to the target rather than to the node, so a camera still easing already gets the
  // speed of the place it is heading for.
  m_CameraDistanceFromRotation = glm::distance(RotationPoint, TargetPosition);
}

// A globe camera gets (d − 25) / 100: 0.15 at 40 units, 1 at 125 and −0.05 at 20. A Rotation3DPos
// camera gets (d + 10) over the divisor of its distance band, at most 5; the remaining types use
// 1.
float RotatingCamera::SpeedFactor() const {
  const float d = m_CameraDistanceFromRotation;
  switch (CameraType) {
    case CamType::Rotation3DPos:
      return std::min((d + 10) / LookUpGain(kSpeedDivisorBands, d), kSpeedFactorCap);
    case CamType::Rotation3DPosGlobe:
      return (d - kGlobeNeutralDistance) / kGlobeDistancePerUnit;
    default:
      return 1;
  }
}

// Aims the camera at the point again in each frame that gets this far, so a look away from it
// lasts until the next such frame. Without a target transform RotationPoint and the view direction
// stay as they are.
void RotatingCamera::FollowTarget() {
  if (!CameraTargetPointTransform) return;
  RotationPoint = CameraTargetPointTransform->position();
  Cam->LookAt(RotationPoint);
}

// The pitch here is the engine's 0–360 reading, so with a negative lower limit this never
// triggers; it is kept as it is because scene data may give a limit above 0.
void RotatingCamera::KeepLevelWhenTooLow() {
  if (Cam->eulerAngles().x < RestrictionAngleXMin && Cam->position().y < RestrictionHight &&
      !CameraIsOnSphere) {
    TargetPosition = Cam->position();
    Cam->LookAt(RotationPoint);
  }
}

// The globe turns by itself only with camera control and the rotate option on; the map camera does
// not turn at all.
bool RotatingCamera::TurnsWhenIdle() const {
  switch (CameraType) {
    case CamType::Rotation3DPos:
    case CamType::RotationPointFOV:
      return true;
    case CamType::Rotation3DPosGlobe:
      return m_CameraControl && gc && gc->GlobeRotation;
    case CamType::MapCamOrtho:
      break;
  }
  return false;
}

// Counts seconds without input and starts turning once they exceed IdleTime. A held key, a moved
// pointer or, on mobile, a live first touch stops the turn and restarts the count. Without camera
// control, input is ignored and the turn goes on.
void RotatingCamera::IdleRotation(const FrameInput& in) {
  if (!TurnsWhenIdle()) {
    // Switched off (the rotate option, or the view left): it starts counting afresh when on again.
    IdleSwitch = false;
    IdleCounter = 0;
    return;
  }
  if (IdleCounter > float(IdleTime)) IdleSwitch = true;
  if (IdleSwitch) {
    Cam->RotateAround(RotationPoint, kUp, in.dt * float(IdleRotationSpeed));
    // Without this FinalMove would pull the camera back to where the turn began.
    TargetPosition = Cam->position();
  }
  const Vec3 pointer(in.input.mousePosition(), 0);
  bool touched = false;
  if (m_mobile && in.input.touchCount() > 0) {
    const TouchPhase phase = in.input.GetTouch(0).phase;
    touched = phase != TouchPhase::Canceled && phase != TouchPhase::Ended;
  }
  const bool inputSeen = touched || pointer != IdleMousePosition || in.input.AnyKey();
  if (m_CameraControl && inputSeen) {
    IdleMousePosition = pointer;
    IdleSwitch = false;
    IdleCounter = in.dt;
  } else if (!IdleSwitch) {
    IdleCounter += in.dt;
  }
}

// Moves the orbited point with WASD, or the rig angles on the sphere. Held keys add up, so W and D
// together move diagonally. With a_ = 1 a key moves 0.1 units a frame, 0.4 with Shift; the step
// does not depend on the frame time.
void RotatingCamera::KeyboardMove(FrameInput& in) {
  in.s = 1;
  if (!OptionsAllowKeyboardControl || CameraType == CamType::RotationPointFOV ||
      !CameraTargetPointTransform)
    return;
  const InputState& input = in.input;
  if (input.GetKey(Key::LeftShift) || input.GetKey(Key::RightShift)) in.s = kShiftFactor;
  const float step = a_ * in.s * kKeyMoveStep;

  for (const KeyMove& move : kKeyMoves) {
    if (!input.GetKey(move.key)) continue;
    if (CameraIsOnSphere) {
      if (move.right != 0) {
        GeoPosLat += move.right * step;
      } else {
        const float lon = GeoPosLon + move.forward * step;
        // The limit is tested per direction, so a positive step that is refused at the upper limit
        // still leaves the way back open. Only this key is skipped; a sideways key still moves.
        if (move.forward > 0 ? lon >= kSphereLatitudeLimit : lon <= -kSphereLatitudeLimit) continue;
        GeoPosLon = lon;
      }
      ApplyRig();
    } else {
      MoveTarget((Cam->right() * move.right + HorizontalForward() * move.forward) * step);
      OverlayActivate();
    }
  }
  // Places the camera at once; the other types leave the move to FinalMove.
  if (CameraType == CamType::Rotation3DPos) Cam->SetPosition(TargetPosition);
}

// Pans with three fingers around a point, with one finger on the map, or with one finger while the
// one-finger panel is open and set to move. The first frame of a touch is skipped, as there is no
// travel to use yet.
void RotatingCamera::TouchPan(const FrameInput& in) {
  if (!m_mobile) return;
  const InputState& input = in.input;
  const int touches = input.touchCount();
  const bool threeFingers = touches == 3 && CameraType == CamType::Rotation3DPos;
  const bool oneFingerMap = touches == 1 && CameraType == CamType::MapCamOrtho;
  const bool oneFingerMove = touches == 1 && CameraType == CamType::Rotation3DPos &&
                             OneFingerPanelActive() && OneFingerMove();
  if (!(threeFingers || oneFingerMap || oneFingerMove)) return;
  const Touch& touch = input.GetTouch(0);
  if (touch.phase == TouchPhase::Began) return;

  float dx = 0;
  float dy = 0;
  if (touch.phase == TouchPhase::Moved) {
    const float f = LookUpGain(kTouchPanBands, a_);
    dx = f * float(MouseHorizontalSpeed) * touch.deltaPosition.x / in.width;
    dy = f * float(MouseVerticalSpeed) * touch.deltaPosition.y / in.height;
    OverlayActivate();
  }
  if (CameraIsOnSphere) {
    DragOnSphere(dx, dy);
    return;
  }
  const Camera* view = camera();
  // The map factor grows with the visible size: −0.5 at size 5, against a fixed 0.1 elsewhere. The
  // opposite sign makes the target go with the finger on the map and against it around a point.
  const float e = CameraType == CamType::MapCamOrtho ? -0.1f * view->orthographicSize : 0.1f;
  MoveTarget(-HorizontalForward() * dy * e);
  MoveTarget(-Cam->right() * dx * e);
  Cam->SetPosition(TargetPosition);
}

// The desktop counterpart of TouchPan. The node is put on TargetPosition even with no button held,
// so cameras that pass the type test do not ease here.
void RotatingCamera::MousePan(const FrameInput& in) {
  if (m_mobile) return;
  const bool oneFingerMove =
      CameraType == CamType::Rotation3DPos && OneFingerPanelActive() && OneFingerMove();
  if (CameraType != CamType::MapCamOrtho && !oneFingerMove) return;
  const InputState& input = in.input;
  if (input.GetMouseButton(kLeftButton)) {
    float dx = float(MouseHorizontalSpeed) * input.GetAxis("Mouse X") / in.width;
    float dy = float(MouseVerticalSpeed) * input.GetAxis("Mouse Y") / in.height;
    if (CameraIsOnSphere) {
      DragOnSphere(dx, dy);
    } else {
      if (CameraType == CamType::Rotation3DPos) {
        // The sphere branch leaves this out because DragOnSphere applies a_ itself.
        dx *= a_;
        dy *= a_;
      }
      const float k = camera()->orthographicSize / 5;
      MoveTarget(-Cam->right() * dx * k);
      MoveTarget(-HorizontalForward() * dy * k);
    }
    if (CameraType == CamType::Rotation3DPos) OverlayActivate();
  }
  Cam->SetPosition(TargetPosition);
}

// Turns the camera around RotationPoint: yaw first, then pitch within its limits. While the
// one-finger panel is open, the turn needs the panel's rotate choice.
void RotatingCamera::Orbit(const FrameInput& in) {
  if (CameraType == CamType::MapCamOrtho) return;
  const InputState& input = in.input;
  const int touches = input.touchCount();
  if (!input.GetMouseButton(kLeftButton) && !AnyArrowHeld(input) && touches != 1) return;
  if (OneFingerPanelActive() && !OneFingerRotate()) return;

  // Around a point the gain is a fifth of the distance, at most 2: it is 1 at 5 units and stays at
  // 2 from 10 units on.
  const float f =
      CameraType == CamType::Rotation3DPos ? std::min(m_CameraDistanceFromRotation / 5, 2.0f) : a_;
  float yaw = 0;
  float pitch = 0;
  if (touches == 1 && input.GetTouch(0).phase == TouchPhase::Moved) {
    const Vec2 delta = input.GetTouch(0).deltaPosition;
    const float r = LookUpGain(kTouchOrbitBands, a_);
    yaw = r * float(MouseHorizontalSpeed / 5) * delta.x / in.width;
    pitch = r * float(MouseVerticalSpeed / 5) * delta.y / in.height;
    if (IsWebBuild()) {
      yaw = -yaw;
      pitch = -pitch;
    }
    OverlayRotationActivate();
  }
  // Replaces what a touch gave above, so a desktop with a touch screen is steered by the mouse
  // axes.
  if (!m_mobile) {
    const float g = CameraIsOnSphere ? 10 * f : f;
    yaw = g * float(MouseHorizontalSpeed) * input.GetAxis("Mouse X") / in.width;
    pitch = g * float(MouseVerticalSpeed) * input.GetAxis("Mouse Y") / in.height;
  }
  if (OptionsAllowKeyboardControl) {
    // An arrow replaces the drag on its own axis and leaves the other axis alone. With a speed of
    // 1000 a held arrow gives 0.0004 × 1000 = 0.4 degrees a frame, 0.1 with Shift.
    for (const ArrowTurn& turn : kArrowTurns) {
      if (!input.GetKey(turn.key)) continue;
      if (turn.yaw != 0) yaw = turn.yaw * kArrowTurn * float(MouseHorizontalSpeed) / in.s;
      if (turn.pitch != 0) pitch = turn.pitch * kArrowTurn * float(MouseVerticalSpeed) / in.s;
    }
  }
  // Keeps a pinch or a three-finger pan from turning the camera as well.
  if (m_mobile && touches != 1) return;

  Cam->RotateAround(RotationPoint, YawAxis(), yaw);
  const float p = Pitch();
  const float lowest =
      CameraIsOnSphere ? std::max(RestrictionAngleXMin, kSphereLowestPitch) : RestrictionAngleXMin;
  // A negative pitch raises the camera. With a maximum of 80 and the camera at 75, a pitch of −10
  // turns by min(10, 5) = 5 degrees; with a lowest angle of 5 and the camera at 8, a pitch of 10
  // turns by max(−10, −3) = −3.
  if ((pitch < 0 && p < RestrictionAngleXMax) || (pitch > 0 && p > lowest)) {
    // A quick drag turns far in one frame: the turn stops at the limit instead of carrying the
    // camera over the pole, where it would come down upside down and every drag turn the wrong
    // way.
    const float turn =
        pitch < 0 ? std::min(-pitch, RestrictionAngleXMax - p) : std::max(-pitch, lowest - p);
    Cam->RotateAround(RotationPoint, PitchAxis(), turn);
  }
  const Vec3 position = Cam->position();
  // Lifting the camera changes its direction to the point, so it has to be aimed again.
  if (position.y <= RestrictionHight) {
    Cam->SetPosition({position.x, RestrictionHight, position.z});
    Cam->LookAt(RotationPoint);
  }
  TargetPosition = Cam->position();
  if (CameraType == CamType::Rotation3DPos) OverlayRotationActivate();
}

// Mirrors the rig angles onto the flat grid at 10 units per degree, keeping the height: GeoPosLat
// 2 and GeoPosLon 3 give x = −25 and z = −25.
void RotatingCamera::KeepSphereTargetOnGrid() {
  if (!CameraIsOnSphere) return;
  Node* target = Engine::Get().Find(kFlatTargetName);
  if (!target) return;
  target->SetPosition({-5 - 10 * GeoPosLat, target->position().y, 5 - 10 * GeoPosLon});
}

// The right button rolls the view around the line of sight through RotationPoint; the middle
// button turns the camera on the spot. TargetPosition is left alone, and FinalMove waits while
// either button is held.
void RotatingCamera::RollAndFreeLook(const FrameInput& in) {
  if (m_mobile) return;
  if (CameraType != CamType::RotationPointFOV && CameraType != CamType::Rotation3DPosGlobe) return;
  const InputState& input = in.input;
  const float vertical = input.GetAxis("Mouse Y") * float(MouseVerticalSpeed) / in.height;
  const float horizontal = input.GetAxis("Mouse X") * float(MouseHorizontalSpeed) / in.width;
  if (input.GetMouseButton(kRightButton))
    Cam->RotateAround(RotationPoint, Cam->forward(), -vertical);
  if (input.GetMouseButton(kMiddleButton)) {
    Cam->RotateAround(Cam->position(), Cam->right(), -vertical);
    Cam->RotateAround(Cam->position(), Cam->up(), horizontal);
  }
}

// A held zoom key replaces the wheel's value. A z of 0.02 takes 1% off the map's visible size or
// 0.2 degrees off the field of view.
void RotatingCamera::WheelAndKeyZoom(const FrameInput& in) {
  const InputState& input = in.input;
  float z = input.GetAxis("Mouse ScrollWheel");
  if (OptionsAllowKeyboardControl) {
    for (const ZoomKey& key : kZoomKeys)
      if (input.GetKey(key.key)) z = key.direction * kKeyZoom / in.s;
  }
  Camera* view = camera();
  switch (CameraType) {
    case CamType::MapCamOrtho:
      view->orthographicSize += z * view->orthographicSize * -0.5f;
      break;
    case CamType::RotationPointFOV:
      view->fieldOfView += z * -10;
      break;
    case CamType::Rotation3DPos:
    case CamType::Rotation3DPosGlobe:
      // DistanceZoom rebuilds TargetPosition from where the node stands, so calling it with 0
      // would cancel a move still being eased.
      if (z != 0) DistanceZoom(z);
      break;
  }
}

// Compares the finger distance with that of the last two-finger frame. The gain sets the size of
// the step and the change in distance only its direction, so a fast pinch zooms no more per frame
// than a slow one.
void RotatingCamera::Pinch(const FrameInput& in) {
  const InputState& input = in.input;
  if (!m_mobile || input.touchCount() != 2) return;
  const Vec2 p0 = input.GetTouch(0).position;
  const Vec2 p1 = input.GetTouch(1).position;
  const float distance = glm::distance(p0, p1);
  const float diff = m_oldTouchDistance - distance;
  m_oldTouchDistance = distance;
  const float m = LookUpGain(kPinchBands, a_);
  // Fingers moving apart (the distance grows) zoom in.
  const float o = diff < -kPinchThresholdPixels ? m : (diff > kPinchThresholdPixels ? -m : 0);

  Camera* view = camera();
  switch (CameraType) {
    case CamType::Rotation3DPos:
    case CamType::Rotation3DPosGlobe: {
      const Vec3 direction = SafeNormalize(Cam->position() - RotationPoint);
      const float d = glm::distance(Cam->position(), RotationPoint);
      // Takes a share of the distance: with o = 0.5 at 20 units the camera goes to 19.
      const float wanted = Clamp(d - 0.1f * o * d, RestrictionDistanceMin, RestrictionDistanceMax);
      TargetPosition = RotationPoint + direction * wanted;
      Cam->SetPosition(TargetPosition);
      break;
    }
    case CamType::RotationPointFOV: {
      view->fieldOfView -= 2 * o;
      const Vec2 now = p0 - p1;
      const Vec2 before = m_OldTouch1 - m_OldTouch2;
      const float dw = before.x - now.x;
      const float dh = before.y - now.y;
      float angle = 0;
      // A twist shows as finger separation shrinking along one axis: more than a pixel in height
      // alone rolls one way, in width alone the other. If both shrink that much, or neither does,
      // the view does not roll.
      if (dh > 1 && dw < 1) angle = -kTwistDegrees;
      if (dh < 1 && dw > 1) angle = kTwistDegrees;
      Cam->RotateAround(RotationPoint, Cam->forward(), angle);
      m_OldTouch1 = p0;
      m_OldTouch2 = p1;
      break;
    }
    case CamType::MapCamOrtho:
      view->orthographicSize += o * view->orthographicSize * -0.5f;
      break;
  }
}

// Covers a fixed share of the remaining way per frame. IdleRotationSpeed doubles as that share:
// 0.2 covers a fifth, and 1 or more arrives at once. Nothing moves while a roll or free look is in
// progress, or while both positions lie below RestrictionHight.
void RotatingCamera::FinalMove(const FrameInput& in) {
  const Vec3 position = Cam->position();
  if (position == TargetPosition) return;
  if (in.input.GetMouseButton(kRightButton) || in.input.GetMouseButton(kMiddleButton)) return;
  if (position.y < RestrictionHight && TargetPosition.y < RestrictionHight) return;
  Cam->SetPosition(Lerp(position, TargetPosition, Clamp01(float(IdleRotationSpeed))));
}

// One step of a held zoom button; a positive direction zooms in. Update calls in before it has
// checked for a camera component, hence the null tests.
void RotatingCamera::ZoomStep(int direction) {
  Camera* view = camera();
  const float sign = float(direction);
  switch (CameraType) {
    case CamType::MapCamOrtho:
      if (view) view->orthographicSize += view->orthographicSize * -kZoomStep * sign * 0.5f;
      return;
    case CamType::RotationPointFOV:
      if (view) view->fieldOfView -= sign * kFovZoomStep;
      return;
    default:
      break;
  }
  if (CameraIsOnSphere) {
    // A held button takes the share of the distance that a held zoom key takes, so that it
    // neither crawls far out nor leaps close in; the final move brings the camera to its target.
    const Vec3 position = Cam->position();
    const float d = glm::distance(RotationPoint, position);
    // With ZoomSpeed 1 at 10 units a step is 0.2 units.
    const float wanted =
        Clamp(d - sign * kKeyZoom * ZoomSpeed * d, RestrictionDistanceMin, RestrictionDistanceMax);
    TargetPosition = RotationPoint + SafeNormalize(position - RotationPoint) * wanted;
    return;
  }
  DistanceZoom(sign * kZoomStep);
}

// Zooms along the line to RotationPoint and moves node and target together, with no easing. Off
// the sphere a step has a fixed length: z = 0.02 with ZoomSpeed 50 is one unit at whatever
// distance.
void RotatingCamera::DistanceZoom(float z) {
  const Vec3 position = Cam->position();
  const Vec3 direction = SafeNormalize(position - RotationPoint);
  float d = glm::distance(position, RotationPoint);
  // Positive z brings the camera closer to its point, from above as from below.
  const bool below = RotationPoint.y > position.y;
  if (CameraIsOnSphere) {
    // The sphere camera's distances run from a quarter unit to fifty: a fixed step would crawl
    // far out and leap close in, so each step takes its share of the distance.
    d -= z * ZoomSpeed * d;
  } else if ((direction.y < 0) == below) {
    d -= z * ZoomSpeed;
  } else {
    d += z * ZoomSpeed;
  }
  TargetPosition = RotationPoint + direction * d;
  // Also catches a step that overshoots the point: from 1 unit a step of 3 gives −2, which ends at
  // the minimum (if that is not negative) instead of on the far side.
  if (d <= RestrictionDistanceMin)
    TargetPosition = RotationPoint + direction * RestrictionDistanceMin;
  if (d >= RestrictionDistanceMax)
    TargetPosition = RotationPoint + direction * RestrictionDistanceMax;
  // Applied after the distance limits, so the lifted target may lie slightly off the line and the
  // chosen distance.
  if (TargetPosition.y < RestrictionHight) TargetPosition.y = RestrictionHight + kLiftAboveLimit;
  Cam->SetPosition(TargetPosition);
}

// Backs the camera off until a sphere of this radius around RotationPoint fits; it does not bring
// the camera closer. The tangent to the sphere gives the distance radius / sin(half angle): radius
// 41 with a 60 degree field of view on a wide screen needs 41 / 0.5 = 82 units. On a screen taller
// than wide the narrower horizontal angle counts.
void RotatingCamera::FitSphereInView(float radius) {
  const Camera* view = camera();
  if (!view || view->orthographic || !Cam) return;
  const float halfHeight = std::tan(glm::radians(view->fieldOfView) / 2);
  const float halfAngle = std::atan(halfHeight * std::min(1.0f, view->aspect()));
  const float wanted = std::min(radius / std::sin(halfAngle), RestrictionDistanceMax);
  const Vec3 offset = TargetPosition - RotationPoint;
  const float distance = glm::length(offset);
  // A zero offset has no direction to back away along.
  if (distance <= 0 || distance >= wanted) return;
  TargetPosition = RotationPoint + offset * (wanted / distance);
  // The node may still be easing, so it keeps its own direction and takes just the new distance.
  Cam->SetPosition(RotationPoint + SafeNormalize(Cam->position() - RotationPoint) * wanted);
}

// Shifts the orbited point and the camera's target by the same offset, which keeps their distance
// and angle. RotationPoint takes up the shift at the next FollowTarget.
void RotatingCamera::MoveTarget(const Vec3& offset) {
  if (CameraTargetPointTransform)
    CameraTargetPointTransform->SetPosition(CameraTargetPointTransform->position() + offset);
  TargetPosition += offset;
}

// Past the limit the whole drag is dropped, its sideways part included, before either angle is
// changed.
void RotatingCamera::DragOnSphere(float dx, float dy) {
  const float lon = GeoPosLon + a_ * dy * 0.5f;
  if (std::abs(lon) >= kSphereLatitudeLimit) return;
  GeoPosLat += a_ * dx * 0.5f;
  GeoPosLon = lon;
  ApplyRig();
}

// Turns the node two levels above the camera. The angles match GlobeGeometry: for latitude 48,
// longitude 11 they are GeoPosLat 10 and GeoPosLon 48, and both sides give Euler (0, −10, 48).
void RotatingCamera::ApplyRig() {
  Node* parent = Cam->parent();
  if (Node* rig = parent ? parent->parent() : nullptr)
    rig->SetRotation(EulerToQuat(0, -GeoPosLat, GeoPosLon));
  // The rig has carried the camera along; with the old target FinalMove would drag it back.
  TargetPosition = Cam->position();
  OverlayActivate();
}

void RotatingCamera::OverlayActivate() {
  if (gc) gc->OverlayActivate();
}

void RotatingCamera::OverlayRotationActivate() {
  if (gc) gc->OverlayRotationActivate();
}

bool RotatingCamera::OneFingerPanelActive() const {
  return gc && gc->PanelOneFingerControl && gc->PanelOneFingerControl->activeInHierarchy();
}

bool RotatingCamera::OneFingerMove() const {
  return gc && gc->OneFingerControlMove && gc->OneFingerControlMove->isOn();
}

bool RotatingCamera::OneFingerRotate() const {
  return gc && gc->OneFingerControlRotate && gc->OneFingerControlRotate->isOn();
}

// On the sphere, up is the direction from the world origin to the orbited point, so the globe's
// centre has to lie at the origin.
Vec3 RotatingCamera::LocalUp() const {
  return CameraIsOnSphere ? SafeNormalize(RotationPoint) : kUp;
}

// A RotationPointFOV camera can be rolled, so it yaws around its own up axis.
Vec3 RotatingCamera::YawAxis() const {
  return CameraType == CamType::RotationPointFOV ? Cam->up() : LocalUp();
}

float RotatingCamera::Pitch() const {
  if (!CameraIsOnSphere) {
    const float p = Cam->eulerAngles().x;
    // Turns the engine's 0 to 360 reading into a signed angle: 350 becomes −10, which can be
    // compared with a negative lower limit.
    return p > 90 ? p - 360 : p;
  }
  // The camera's height above the ground's plane at the point it orbits, as an angle.
  const Vec3 away = SafeNormalize(Cam->position() - RotationPoint);
  // Rounding can push the product just past 1, where asin gives no number; hence the clamp.
  return glm::degrees(std::asin(Clamp(glm::dot(away, LocalUp()), -1.0f, 1.0f)));
}

Vec3 RotatingCamera::PitchAxis() const {
  if (!CameraIsOnSphere || CameraType == CamType::RotationPointFOV) return Cam->right();
  // Level with the ground under the point and square to the way to the camera, turned as the
  // camera's right, so a turn changes the camera's height angle by exactly its own size.
  const Vec3 axis = glm::cross(LocalUp(), Cam->position() - RotationPoint);
  // Straight above the point the cross product vanishes and has no direction to normalise.
  if (glm::length(axis) < 1e-6f) return Cam->right();
  const Vec3 level = glm::normalize(axis);
  return glm::dot(level, Cam->right()) < 0 ? -level : level;
}

// Stays level however steeply the camera looks down, so a forward pan does not change the height.
Vec3 RotatingCamera::HorizontalForward() const {
  return glm::cross(Cam->right(), kUp);
}

Camera* RotatingCamera::camera() const {
  return Cam ? Cam->GetComponent<Camera>() : nullptr;
}

void RotatingCamera::Fields(FieldVisitor& v) {
  Visit(v, "CameraType", CameraType);
  Visit(v, "OptionsAllowKeyboardControl", OptionsAllowKeyboardControl);
  Visit(v, "ADO", ADO);
  Visit(v, "gc", gc);
  Visit(v, "CameraTargetPointTransform", CameraTargetPointTransform);
  Visit(v, "RotationPoint", RotationPoint);
  Visit(v, "IdleRotationSpeed", IdleRotationSpeed);
  Visit(v, "MouseHorizontalSpeed", MouseHorizontalSpeed);
  Visit(v, "MouseVerticalSpeed", MouseVerticalSpeed);
  Visit(v, "ZoomSpeed", ZoomSpeed);
  Visit(v, "RestrictionHight", RestrictionHight);
  Visit(v, "RestrictionAngleXMin", RestrictionAngleXMin);
  Visit(v, "RestrictionAngleXMax", RestrictionAngleXMax);
  Visit(v, "RestrictionDistanceMin", RestrictionDistanceMin);
  Visit(v, "RestrictionDistanceMax", RestrictionDistanceMax);
  Visit(v, "IdleTime", IdleTime);
  Visit(v, "IdleCounter", IdleCounter);
  Visit(v, "IdleSwitch", IdleSwitch);
  Visit(v, "CamResetPosition", CamResetPosition);
  // The rotation is visited as a Vec4 in x, y, z, w order and then stored back, so a visitor that
  // changes the value takes effect. The Quat constructor wants w first.
  Vec4 resetRotation(CamResetRotation.x, CamResetRotation.y, CamResetRotation.z,
                     CamResetRotation.w);
  Visit(v, "CamResetRotation", resetRotation);
  CamResetRotation = Quat(resetRotation.w, resetRotation.x, resetRotation.y, resetRotation.z);
  Visit(v, "TargetPosition", TargetPosition);
  Visit(v, "IdleMousePosition", IdleMousePosition);
  Visit(v, "Cam", Cam);
  Visit(v, "m_oldTouchDistance", m_oldTouchDistance);
  Visit(v, "m_OldTouch1", m_OldTouch1);
  Visit(v, "m_OldTouch2", m_OldTouch2);
  Visit(v, "m_mobile", m_mobile);
  Visit(v, "m_WebGLiOS", m_WebGLiOS);
  Visit(v, "m_CameraControl", m_CameraControl);
  Visit(v, "m_CameraDistanceFromRotation", m_CameraDistanceFromRotation);
  Visit(v, "MapLineDistance", MapLineDistance);
  Visit(v, "MapSignDistance", MapSignDistance);
  Visit(v, "CameraIsOnSphere", CameraIsOnSphere);
  Visit(v, "GeoPosLat", GeoPosLat);
  Visit(v, "GeoPosLon", GeoPosLon);
  Visit(v, "flipped", flipped);
}

}  // namespace kst
