#include "ui/PositionSearch.h"

#include <cmath>
#include <string>

#include "core/ApplicationData.h"
#include "globe/GlobeGeometry.h"
#include "globe/RotatingCamera.h"
#include "platform/core/Log.h"
#include "platform/render/Projector.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "ui/ControlSteps.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

// The orbit camera that the position search moves: the one of the active camera's node, else
// the first one in the scenes.
RotatingCamera* OrbitCamera(const ApplicationData& ado) {
  if (ado.ActiveCamera && ado.ActiveCamera->activeInHierarchy())
    if (auto* cam = ado.ActiveCamera->GetComponent<RotatingCamera>()) return cam;
  return Engine::Get().FindObjectOfType<RotatingCamera>();
}

}  // namespace

Vec3 PositionSearch::GlobeDirection(const Node& globeSurface, double latitude, double longitude) {
  return globeSurface.rotation() *
         GlobeGeometry::Direction(static_cast<float>(latitude), static_cast<float>(longitude));
}

Vec3 PositionSearch::FlatTilePoint(double latitude, double longitude) {
  return {static_cast<float>(5 - 10 * longitude), 0, static_cast<float>(5 - 10 * latitude)};
}

Node* PositionSearch::PlantMarker(const ApplicationData& ado, Node* parent) {
  Engine& engine = Engine::Get();
  // Destroyed at once, so that a search in the same frame finds no second one.
  while (Node* old = engine.Find(kMarkerName)) engine.DestroyImmediate(old);
  if (!ado.DevicePositionTemplate || !ado.DevicePositionTemplate->root) {
    Log::Error("Position search: the application state has no device-position template");
    return nullptr;
  }
  const Node& original = *ado.DevicePositionTemplate->root;
  Node* marker = ado.DevicePositionTemplate->Instantiate(parent);
  if (!marker) return nullptr;
  marker->SetPosition(original.localPosition());
  marker->SetRotation(original.localRotation());
  marker->SetName(std::string(kMarkerName));
  return marker;
}

bool PositionSearch::GoToOnGlobe(ApplicationData& ado, double latitude, double longitude) {
  Node* globe = ado.GlobeBase.get();
  if (!globe) {
    Log::Error("Position search: the application state has no globe surface node (GlobeBase)");
    return false;
  }
  RotatingCamera* camera = OrbitCamera(ado);
  if (!camera) {
    Log::Error("Position search: there is no orbit camera to move");
    return false;
  }
  const Vec3 d = GlobeDirection(*globe, latitude, longitude);
  Node* camNode = camera->node();
  // The distance the camera keeps from its rotation point; before its first frame, the
  // distance where it stands.
  float distance = camera->m_CameraDistanceFromRotation;
  if (!(distance > 0)) distance = glm::length(camNode->position());
  const Vec3 eye = d * distance;
  camNode->SetPosition(eye);
  camera->TargetPosition = eye;
  // Straight above a pole the world's up is no use as the picture's up.
  const Vec3 up = std::abs(d.y) > 0.999f ? kForward : kUp;
  camNode->LookAt(Vec3(0), up);

  if (Node* marker = PlantMarker(ado, globe)) {
    marker->SetPosition(d * kMarkerDistance);
    marker->LookAt(eye, up);
  }
  return true;
}

void PositionSearch::GoToOnCurvedRegion(ApplicationData& ado, RotatingCamera& camera,
                                        double latitude, double longitude) {
  const Quat over =
      GlobeGeometry::PlaceRotation(static_cast<float>(latitude), static_cast<float>(longitude));
  Node* marker = PlantMarker(ado, nullptr);
  if (marker) {
    marker->SetPosition(over * Vec3(kCurvedMarkerDistance, 0, 0));
    if (auto* projector = marker->GetComponentInChildren<Projector>())
      projector->orthographicSize = kCurvedProjectorSize;
    // The rig's own up keeps the turn defined above the poles as well.
    marker->LookAt(Vec3(0), over * kUp);
  }
  Node* camNode = camera.node();
  if (Node* rig = camNode->parent() ? camNode->parent()->parent() : nullptr) rig->SetRotation(over);
  camera.TargetPosition = camNode->position();
  if (marker) camera.RotationPoint = marker->position();
  camera.GeoPosLat = static_cast<float>(longitude) - GlobeGeometry::kLongitudeOffset;
  camera.GeoPosLon = static_cast<float>(latitude);
}

void PositionSearch::GoToOnFlatRegion(ApplicationData& ado, RotatingCamera& camera, double latitude,
                                      double longitude) {
  const Vec3 p = FlatTilePoint(latitude, longitude);
  if (Node* target = ado.ActiveCameraTargetPoint.get()) target->SetPosition(p);
  Node* camNode = camera.node();
  const Vec3 above(p.x, camNode->position().y, p.z + 1);
  camNode->SetPosition(above);
  camera.TargetPosition = above;
  camera.RotationPoint = p;
  if (Node* marker = PlantMarker(ado, nullptr))
    marker->SetPosition(p + Vec3(0, kFlatMarkerHeight, 0));
}

bool PositionSearch::GoTo(GUIControl& gc, double latitude, double longitude) {
  ApplicationData* ado = RequiredState(gc);
  if (!ado) return false;
  if (gc.Globe) return GoToOnGlobe(*ado, latitude, longitude);
  // A region view: the camera that shows it tells the curved view (on the sphere rig) from the
  // flat one.
  RotatingCamera* camera = OrbitCamera(*ado);
  if (!camera) {
    Log::Error("Position search: there is no region camera to move");
    return false;
  }
  if (camera->CameraIsOnSphere)
    GoToOnCurvedRegion(*ado, *camera, latitude, longitude);
  else
    GoToOnFlatRegion(*ado, *camera, latitude, longitude);
  return true;
}

}  // namespace kst
