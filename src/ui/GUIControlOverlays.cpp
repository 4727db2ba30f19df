// The three short-lived overlays of the tile view: the camera's target position, its rotation and
// the scene-info panel. Each is hidden, shown on activation with its timer at 0, kept while
// activations keep resetting the timer, and hidden once the timer passes its lifetime.
#include <string>

#include "core/ApplicationData.h"
#include "platform/math/Ray.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Node.h"
#include "platform/text/NumberFormatter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

constexpr float kPositionLifetime = 1;  // seconds after the last activation
constexpr float kRotationLifetime = 1;
constexpr float kSceneInfoLifetime = 3;  // seconds after the activation
// The height probe starts this far above the target point and reaches this far down.
constexpr float kProbeRaise = 5;
constexpr float kProbeLength = 100;
constexpr int kFlatDecimals = 6;
constexpr int kCurvedDecimals = 5;

// Flat tile world: one degree is 10 units, x = 5 − 10 × longitude, z = 5 − 10 × latitude.
std::string FlatPositionText(const Vec3& p) {
  const float latitude = (p.z - 5) / -10;
  const float longitude = (p.x - 5) / -10;
  return NumberFormatter::Fixed(latitude, kFlatDecimals) + "\r\n" +
         NumberFormatter::Fixed(longitude, kFlatDecimals);
}

std::string CurvedPositionText(const Vec2& latLon) {
  return NumberFormatter::Fixed(latLon.x, kCurvedDecimals) + "\r\n" +
         NumberFormatter::Fixed(latLon.y, kCurvedDecimals);
}

}  // namespace

void GUIControl::OverlayActivate() {
  OverlayDisplayTimer = 0;
  OverlayPosMarkerIsShown = true;
  OverlayRotationMarkerIsShown = true;
  OverlayRotationDisplayTimer = 0;
}

void GUIControl::OverlayRotationActivate() {
  OverlayRotationMarkerIsShown = true;
  OverlayRotationDisplayTimer = 0;
}

void GUIControl::SceneInfoActivate() {
  SetShown(SceneInfo3DTiles, true);
  SceneInfo3DTilesTimer = 0;
  SceneInfo3DTilesIsShown = true;
}

void GUIControl::ResetOverlays() {
  if (SceneInfo3DTiles) {
    SceneInfo3DTiles->SetActive(false);
    SceneInfo3DTilesIsShown = false;
  }
  if (OverlayRotationMarker) {
    OverlayRotationMarkerIsShown = false;
    OverlayRotationMarker->SetActive(false);
    OverlayRotationDisplayTimer = 0;
  }
  if (OverlayPosMarker) {
    OverlayPosMarkerIsShown = false;
    OverlayPosMarker->SetActive(false);
    SetShown(OverlayPosMarkerCylinder, false);
    OverlayDisplayTimer = 0;
  }
}

// The overlay's text comes from the camera's target point on the flat tile grid; on curved tiles
// from the tile manager's sphere camera.
void GUIControl::ShowPositionOverlay(float dt) {
  if (OverlayPosMarkerIsShown && ADO && ADO->ActiveCameraTargetPoint) {
    Node* target = OverlayPosMarkerCylinder ? OverlayPosMarkerCylinder->parent() : nullptr;
    if (target) {
      const Ray down(target->position() + kUp * kProbeRaise, -kUp);
      RaycastHit hit;
      if (Physics::Raycast(down, hit, kProbeLength)) m_LastHeightAtActualPosition = hit.point.y;
    }
    SetShown(OverlayPosMarker, true);
    SetShown(OverlayPosMarkerCylinder, true);
    if (OverlayPosMarkerText) {
      const std::optional<Vec2> curved = ADO->TakeCurvedViewPosition();
      OverlayPosMarkerText->text = curved
                                       ? CurvedPositionText(*curved)
                                       : FlatPositionText(ADO->ActiveCameraTargetPoint->position());
    }
    OverlayDisplayTimer += dt;
  }
  if (OverlayDisplayTimer > kPositionLifetime) {
    OverlayPosMarkerIsShown = false;
    SetShown(OverlayPosMarker, false);
    SetShown(OverlayPosMarkerCylinder, false);
    OverlayDisplayTimer = 0;
  }
}

// The image keeps to about (90, 180, 0): the tilt added is the x part of the active camera's
// rotation quaternion (between −1 and 1), not an angle.
void GUIControl::ShowRotationOverlay(float dt) {
  if (OverlayRotationMarker && OverlayRotationMarkerIsShown) {
    OverlayRotationMarker->SetActive(true);
    if (OverlayRotationMarkerSphere) {
      OverlayRotationMarkerSphere->SetActive(true);
      OverlayRotationMarkerSphere->LookAt(Vec3(0));
      if (OverlayRotationMarkerSphere->childCount() > 0)
        OverlayRotationMarkerSphere->child(0)->LookAt(Vec3(0));
    }
    Image* image = OverlayRotationMarker->GetComponentInChildren<Image>();
    if (image && ADO && ADO->ActiveCamera) {
      const float t = ADO->ActiveCamera->rotation().x;
      image->node()->SetEulerAngles({90 + t, 180, 0});
    }
    OverlayRotationDisplayTimer += dt;
  }
  if (OverlayRotationDisplayTimer > kRotationLifetime) {
    OverlayRotationMarkerIsShown = false;
    SetShown(OverlayRotationMarker, false);
    SetShown(OverlayRotationMarkerSphere, false);
    OverlayRotationDisplayTimer = 0;
  }
}

void GUIControl::ShowSceneInfo(float dt) {
  if (SceneInfo3DTilesIsShown) SceneInfo3DTilesTimer += dt;
  if (SceneInfo3DTilesTimer > kSceneInfoLifetime) {
    SetShown(SceneInfo3DTiles, false);
    SceneInfo3DTilesIsShown = false;
  }
}

}  // namespace kst
