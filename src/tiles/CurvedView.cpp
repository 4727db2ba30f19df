// The curved region view: the region's terrain bent onto the globe of the main scene and a
// sphere camera that orbits a point on it, and the switch between it and the flat view.

#include "core/ApplicationData.h"
#include "globe/RotatingCamera.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "tiles/CurvedCopy.h"
#include "tiles/SphereProjection.h"
#include "tiles/Tile.h"
#include "tiles/TileManager.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

// The rig: "Center" at the origin, turned to the place; "SphereCam" on its x axis at the
// globe's radius (the camera's target point); "SphereCamera" 5 units further out.
constexpr Vec3 kSphereCamStart{SphereProjection::kRadius, 0, 0};
constexpr Vec3 kSphereCameraOffset{5, 0, 0};
constexpr float kNearClip = 0.1f;
constexpr float kFarClip = 500;
constexpr float kClearGrey = 32.0f / 255;
constexpr float kZoomSpeed = 1;
constexpr float kHorizontalSpeed = 2000;
constexpr float kVerticalSpeed = 1200;
constexpr float kRestrictionHeight = -1000;
constexpr float kPitchLimit = 85;
constexpr float kNearestZoom = 0.25f;
// The rotation overlay sits just above the target point.
constexpr Vec3 kRotationOverlayPosition{0.01f, 0, 0};

// Flat-view (s) and curved-view (c) markers, and the coarse curved tiles with the latter.
void MarkersForView(TileManager& tiles, bool flat, bool curved) {
  if (tiles.StaticMarkers) tiles.StaticMarkers->SetActive(flat);
  if (tiles.CurvedMarkers) tiles.CurvedMarkers->SetActive(curved);
  if (tiles.CurvedTiles) tiles.CurvedTiles->SetActive(curved);
}

// The degrees (0 to 360) that the engine reports, as a signed angle.
float Signed(float degrees) {
  return degrees > 180 ? degrees - 360 : degrees;
}

}  // namespace

void ApplicationData::ShowRegionForView(bool curved) {
  TileManager& tiles = *tileManager;
  tiles.ShowSphere3DModels = curved;
  if (GlobeBase && GlobeBase->parent()) GlobeBase->parent()->SetActive(curved);
  for (const Ref<Node>& node :
       {GlobeBaseCams, GlobeBaseLight, GlobeBaseLightTexLayer, GlobeBaseCloudTexLayer})
    SetShown(node, !curved);
  // The globe's own markers stay hidden in both views, as the region's load left them.
  SetShown(GlobeBaseMarkers, false);
  for (const auto& child : tiles.node()->children()) {
    if (!child->activeInHierarchy()) continue;
    // A tile whose detailed model is there keeps its coarse mesh hidden in the flat view too.
    const bool hasModel = child->GetComponent<Tile>() && child->childCount() > 0;
    if (auto* coarse = child->GetComponent<MeshRenderer>())
      coarse->SetEnabled(!curved && !hasModel);
    if (hasModel) CurvedCopy::ShowForView(child->child(0), curved);
  }
  // Renderers that were off missed the terrain options meanwhile.
  tiles.MatValuesChanged = true;
}

void ApplicationData::CreateCurved3DTiles() {
  if (!tileManager || tileManager->camSphere) return;
  if (!ActiveCameraTargetPoint) {
    Log::Error("Curved tiles: the flat view has no camera target to start over");
    return;
  }
  TileManager& tiles = *tileManager;
  Node* sphereCam = Node::Create("SphereCam");
  sphereCam->SetPosition(kSphereCamStart);
  Node* center = Node::Create("Center");
  sphereCam->SetParent(center, true);
  // Over the flat target: yaw 1 − longitude, roll the latitude.
  const Vec3 target = ActiveCameraTargetPoint->position();
  center->SetLocalEulerAngles(Vec3(0, (target.x - 5) / 10 + 1, (target.z - 5) / -10));

  Node* sphereCamera = Node::Create("SphereCamera", sphereCam);
  auto* camera = sphereCamera->AddComponent<Camera>();
  camera->nearClipPlane = kNearClip;
  camera->farClipPlane = kFarClip;
  camera->clearFlags = Camera::ClearFlags::SolidColor;
  camera->backgroundColor = Vec4(kClearGrey, kClearGrey, kClearGrey, 1);
  sphereCamera->SetLocalPosition(kSphereCameraOffset);
  sphereCamera->LookAt(center->position());

  auto* orbit = sphereCamera->AddComponent<RotatingCamera>();
  orbit->m_CameraControl = true;
  orbit->CameraTargetPointTransform = sphereCam;
  orbit->ZoomSpeed = kZoomSpeed;
  orbit->MouseHorizontalSpeed = kHorizontalSpeed;
  orbit->MouseVerticalSpeed = kVerticalSpeed;
  orbit->CameraIsOnSphere = true;
  const Vec3 angles = center->eulerAngles();
  orbit->GeoPosLat = -Signed(angles.y);
  orbit->GeoPosLon = Signed(angles.z);
  orbit->RestrictionHight = kRestrictionHeight;
  orbit->RestrictionAngleXMin = -kPitchLimit;
  orbit->RestrictionAngleXMax = kPitchLimit;
  orbit->RestrictionDistanceMin = kNearestZoom;

  tiles.camSphere = orbit;
  SetShown(ActiveCamera, false);
  if (tiles.StaticMarkers && tiles.CurvedMarkers) {
    tiles.StaticMarkers->SetActive(false);
    tiles.CurvedMarkers->SetActive(true);
  }
  SetShown(tiles.CurvedTiles, true);
  ActiveCamera = sphereCamera;
  ActiveCameraTargetPoint = sphereCam;
  if (tiles.CurvedMarkers) PutMarkersOnSphere(tiles.CurvedMarkers.get(), camera);
  tiles.ShowSphere3DModels = true;
}

void ApplicationData::SwitchCurved3DTileCamera() {
  if (!tileManager) return;
  TileManager& tiles = *tileManager;
  GUIControl* gui = gc.get();
  if (tiles.ShowSphere3DModels) {
    if (tiles.cam) tiles.cam->node()->SetActive(true);
    if (tiles.camSphere) tiles.camSphere->node()->SetActive(false);
    MarkersForView(tiles, true, false);
    ActiveCamera = tiles.cam ? tiles.cam->node() : nullptr;
    ActiveCameraTargetPoint = tiles.cam ? tiles.cam->CameraTargetPointTransform.get() : nullptr;
    ShowRegionForView(false);
    if (gui) {
      SetShown(gui->HeightGradientDisplay, true);
      if (gui->TileCurvedSwitcher) gui->TileCurvedSwitcher->sprite = gui->TileCurved;
    }
  } else {
    if (!tiles.camSphere) {
      CreateCurved3DTiles();
      if (!tiles.camSphere) return;
      MarkersForView(tiles, false, true);
      ActiveCameraTargetPoint = tiles.camSphere->CameraTargetPointTransform.get();
      if (OverlayRotationCanvasTemplate && gui && ActiveCameraTargetPoint) {
        Node* overlay = OverlayRotationCanvasTemplate->Instantiate(ActiveCameraTargetPoint.get());
        overlay->SetLocalPosition(kRotationOverlayPosition);
        overlay->LookAt(Vec3(0));
        if (overlay->childCount() > 0) overlay->child(0)->LookAt(Vec3(0));
        gui->OverlayRotationMarkerSphere = overlay;
      }
    } else {
      if (tiles.cam) tiles.cam->node()->SetActive(false);
      tiles.camSphere->node()->SetActive(true);
      ActiveCamera = tiles.camSphere->node();
      ActiveCameraTargetPoint = tiles.camSphere->CameraTargetPointTransform.get();
      if (gui && gui->OverlayRotationMarkerSphere)
        gui->OverlayRotationMarkerSphere->LookAt(Vec3(0));
      MarkersForView(tiles, false, true);
    }
    ShowRegionForView(true);
    // The active tile's colliders come back with the next scan that finds a nearer tile.
    tiles.m_LastActiveTile = nullptr;
    if (gui) {
      if (gui->TileCurvedSwitcher) gui->TileCurvedSwitcher->sprite = gui->TileOrtho;
      SetShown(gui->HeightGradientDisplay, false);
    }
  }
  UpdateMarkerList();
  // The region's light stands over the ground of the view now shown.
  if (gui) gui->GUICommand("TileChangeLight");
}

}  // namespace kst
