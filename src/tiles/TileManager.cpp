/*
 * Runs a region's tiles from the camera's target point. Start collects the tiles and picks the
 * nearest; from then on Update finds the region's camera, starts label preparation, and calls Scan
 * when the target or zoom has changed in a close view. Scan refreshes each tile's stored distance
 * first, then settles the active tile, and only then lets the tiles load or drop models and wakes
 * nearby place labels, because those later steps read the earlier results. Height scale and
 * material values are applied from Update as well, whether or not a camera was found.
 */
#include "tiles/TileManager.h"

#include <limits>
#include <string>

#include "core/ApplicationData.h"
#include "globe/RotatingCamera.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/Image.h"
#include "tiles/Tile.h"
#include "tiles/TileName.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

constexpr const char* kTargetPoint = "_CamTargetPoint";
constexpr const char* kSceneCamera = "_Scene/Camera";
// Starting value for the nearest-tile search, so the first tile closer than this wins.
constexpr float kNoTileYet = 999999;
constexpr const char* kTilePlaces = "TilePlaces";
constexpr const char* kPlacesPrefix = "Places_";

Vec3 TargetPosition() {
  Node* target = Engine::Get().Find(kTargetPoint);
  return target ? target->position() : Vec3(0);
}

}  // namespace

// With tiles at distances 30, 12 and 18 the first becomes active, the second replaces it and
// switches its colliders off, and the third changes nothing. Both tile references end up equal,
// which is the state Scan compares against.
void TileManager::Start() {
  m_Map.clear();
  for (Tile* tile : Engine::Get().FindObjectsOfType<Tile>()) m_Map.push_back(tile);
  if (Node* ado = Engine::Get().Find("ADO")) ADO = ado->GetComponent<ApplicationData>();
  if (ADO) ADO->tileManager = this;

  const Vec3 t = TargetPosition();
  float best = kNoTileYet;
  for (const Ref<Tile>& tile : m_Map) {
    tile->Distance2CamPoint = glm::distance(tile->node()->position(), t);
    if (tile->Distance2CamPoint < best) {
      // Only the nearest keeps working colliders, not every tile that was nearest so far.
      SetMeshCollidersState(m_ActiveTile.get(), false);
      m_ActiveTile = tile;
      m_LastActiveTile = tile;
      SetMeshCollidersState(tile.get(), true);
      best = tile->Distance2CamPoint;
    }
  }
  WakeNearPlaces();
}

// Relies on the distances just stored by Start or Scan. A group that is already awake is skipped
// and none is put back to sleep here, so the marker list is rebuilt at most once per call and only
// when something new woke.
void TileManager::WakeNearPlaces() {
  bool woke = false;
  // The flat map's places and their twins on the sphere of the curved view.
  for (const Ref<Node>& root : {StaticMarkers, CurvedMarkers}) {
    Node* groups = root ? root->FindChild(kTilePlaces) : nullptr;
    if (!groups) continue;
    for (const Ref<Tile>& tile : m_Map) {
      if (!tile || tile->Distance2CamPoint > Tile::kDropDistance) continue;
      Node* places = groups->FindChild(std::string(kPlacesPrefix) + tile->node()->name());
      if (!places || places->activeSelf()) continue;
      places->SetActive(true);
      woke = true;
    }
  }
  if (woke && ADO) ADO->UpdateMarkerList();
}

// Repeats each frame until the region's camera is found, then returns at once. Taking over
// ActiveCamera matters for loading, since ActiveTileCameraDistance measures to it.
void TileManager::DiscoverCamera() {
  if (cam || !ADO || !ADO->ActiveCamera) return;
  Node* found = Engine::Get().Find(kSceneCamera);
  if (!found) return;
  cam = found->GetComponent<RotatingCamera>();
  ADO->ActiveCamera = found;
  if (ADO->GlobeBase && ADO->GlobeBase->parent()) ADO->GlobeBase->parent()->SetActive(false);
}

// The caller must have checked cam. Whether the view has moved is judged by the flat camera's
// target in both views; only the zoom is measured on the view being shown.
void TileManager::TriggerLabels() {
  const bool curved = ShowSphere3DModels && camSphere;
  const RotatingCamera& view = curved ? *camSphere : *cam;
  Node* focus = cam->CameraTargetPointTransform.get();
  Node* viewTarget = view.CameraTargetPointTransform.get();
  if (!focus || !viewTarget || !ADO || LabelUpdateRunning) return;
  // The time is cut to whole seconds, so any frame from 10.0 up to 11.0 passes (10 % 5 is 0). The
  // running flag and the remembered position keep those frames from starting the same work again.
  if (static_cast<long long>(Engine::Get().time()) % kLabelSeconds != 0) return;
  const Vec3 at = focus->position();
  if (at == LabelUpdateLastCamTargetPos) return;
  const float dl = glm::distance(view.node()->position(), viewTarget->position());
  if (dl >= (curved ? kLabelZoomCurved : kLabelZoomFlat)) return;
  LabelUpdateRunning = true;
  LabelUpdateLastActiveTile = m_ActiveTile;
  LabelUpdateLastCamTargetPos = at;
  StartTask(ADO->LabelPreparation(curved ? CurvedMarkers.get() : StaticMarkers.get(),
                                  curved ? kLabelDistanceCurved : kLabelDistanceFlat));
}

void TileManager::Scan(const Vec3& target, float zoom) {
  lastCamPointDistance = zoom;
  GUIControl* gc = ADO ? ADO->gc.get() : nullptr;
  if (gc && gc->DisplayAppLevel) gc->DisplayAppLevel->sprite = gc->SpriteLevel3DMap;

  // Measured afresh because the active tile's stored distance belongs to the previous target.
  // Another tile must be strictly nearer to take over, so at equal distances the active tile stays
  // and the colliders don't flip.
  float best = m_ActiveTile ? glm::distance(m_ActiveTile->node()->position(), target) : kNoTileYet;
  Tile* candidate = nullptr;
  for (const Ref<Tile>& tile : m_Map) {
    if (!tile) continue;
    tile->Distance2CamPoint = glm::distance(tile->node()->position(), target);
    if (tile->Distance2CamPoint < best) {
      candidate = tile.get();
      best = tile->Distance2CamPoint;
    }
  }
  if (candidate) {
    m_ActiveTile = candidate;
    if (m_ActiveTile.get() != m_LastActiveTile.get()) {
      SetMeshCollidersState(m_LastActiveTile.get(), false);
      SetMeshCollidersState(m_ActiveTile.get(), true);
      m_LastActiveTile = m_ActiveTile;
    }
  }
  // A separate loop, since each check asks for the camera's distance from the active tile, which
  // is settled only after all distances have been compared.
  for (const Ref<Tile>& tile : m_Map)
    if (tile) tile->CheckDistanceAndVisibility();
  WakeNearPlaces();
  lastCamPointPosition = target;
}

void TileManager::FollowZoom(float zoom) {
  GUIControl* gc = ADO ? ADO->gc.get() : nullptr;
  if (zoom < kCloseZoom) {
    if (gc && gc->DisplayAppLevel) gc->DisplayAppLevel->sprite = gc->SpriteLevel3DMap;
    // Checks the tiles once on crossing below the close zoom, for example from 26 to 24; while the
    // view stays close, later checks come from Scan. Zooming out rearms this without dropping any
    // model.
    if (!LoadHightData)
      for (const Ref<Tile>& tile : m_Map)
        if (tile) tile->CheckDistanceAndVisibility();
    LoadHightData = true;
    if (gc) SetShown(gc->TutorialZoomHint, false);
  } else {
    LoadHightData = false;
    if (gc && gc->DisplayAppLevel) gc->DisplayAppLevel->sprite = gc->SpriteLevel2DMap;
    if (gc && gc->TutorialMode) SetShown(gc->TutorialZoomHint, true);
  }
}

void TileManager::Update() {
  DiscoverCamera();
  if (cam) {
    TriggerLabels();
    float z = cam->m_CameraDistanceFromRotation;
    // With the flat camera inactive, the curved view's distance is multiplied by 10 to share the
    // same limit: 2 becomes 20, which counts as close.
    if (!cam->node()->activeInHierarchy() && camSphere)
      z = 10 * camSphere->m_CameraDistanceFromRotation;
    const Vec3 t = TargetPosition();
    if (z < kCloseZoom && (t != lastCamPointPosition || z != lastCamPointDistance)) Scan(t, z);
    FollowZoom(z);
  }
  node()->SetLocalScale(Vec3(1, HightScale, 1));
  if (ADO) ADO->FollowTileHeightFactor(*this);
  // Factor 1 gives a bias of 0.4 and factor 4 gives 0.1; the test keeps a zero factor from
  // dividing.
  if (HightScale > 0) QualitySettings::SetLodBias(kLodBiasConstant / HightScale);
  if (MatValuesChanged) UpdateMeshRenderers();
}

// Accepts a null tile so that callers can pass an active tile that has not been chosen yet.
void TileManager::SetMeshCollidersState(Tile* t, bool state) {
  if (!t) return;
  for (MeshCollider* collider : t->node()->GetComponentsInChildren<MeshCollider>(false))
    collider->SetEnabled(state);
}

void TileManager::UpdateMeshRenderers() {
  // Every renderer, drawn now or not: a level of detail, a model or a view that shows later would
  // otherwise keep the material's starting values and stand out beside its neighbours.
  bool any = false;
  for (Node* root : {node(), CurvedTiles.get()}) {
    if (!root) continue;
    for (MeshRenderer* renderer : root->GetComponentsInChildren<MeshRenderer>(true)) {
      for (const std::shared_ptr<Material>& material : renderer->materials()) {
        if (!material) continue;
        material->SetFloat("_NormalStrength", _BumpStrength);
        material->SetFloat("_Shininess", _Shininess);
        material->SetFloat("_Glossiness", _Glossiness);
      }
      any = true;
    }
  }
  // Left set when no renderer was found, so that Update tries again in the next frame.
  if (any) MatValuesChanged = false;
}

// Latitude 37.5 and longitude 14.2 give the fragment "N37E014". It may stand anywhere in the
// node's name.
Tile* TileManager::GetTileFromLATLON(float LAT, float LON) const {
  const std::string fragment = TileName::Fragment(LAT, LON);
  Tile* found = nullptr;
  for (const Ref<Tile>& tile : m_Map)
    if (tile && tile->node()->name().find(fragment) != std::string::npos) found = tile.get();
  return found;
}

// A single tile N37E014 gives (13, 15, 36, 38).
Vec4 TileManager::GetMinMaxLatLonFromTiles() const {
  std::vector<std::string> names;
  for (const Ref<Tile>& tile : m_Map)
    if (tile) names.push_back(tile->node()->name());
  return TileName::Bounds(names);
}

Node* TileManager::CreateCityMarkerAtLATLON(const std::string& cityname, float LAT, float LON) {
  Tile* tile = GetTileFromLATLON(LAT, LON);
  if (!tile) return nullptr;
  // For N37E014, latitude 37.5 and longitude 14.2 give x = 5 − 10 × 0.2 = 3 and z = 5 − 10 × 0.5 =
  // 0. The digits are read at fixed places, so a name with a prefix can match the fragment and
  // still yield no marker.
  const auto local = TileName::LocalPosition(tile->node()->name(), LAT, LON);
  if (!local) return nullptr;
  Node* marker = Node::Create(cityname, tile->node());
  marker->SetLocalPosition(*local);
  return marker;
}

Node* TileManager::ActiveTileNode() const {
  return m_ActiveTile ? m_ActiveTile->node() : nullptr;
}

// In the curved view the distance runs from the sphere camera's target point instead of the active
// tile. Infinity stands for a missing end and fails the tile's load test.
float TileManager::ActiveTileCameraDistance() const {
  const Node* camera = ADO ? ADO->ActiveCamera.get() : nullptr;
  const Node* from = nullptr;
  if (ShowSphere3DModels)
    from = camSphere ? camSphere->CameraTargetPointTransform.get() : nullptr;
  else
    from = m_ActiveTile ? m_ActiveTile->node() : nullptr;
  if (!camera || !from) return std::numeric_limits<float>::infinity();
  return glm::distance(from->position(), camera->position());
}

// ADO is not among the visited fields; Start looks it up by node name.
void TileManager::Fields(FieldVisitor& v) {
  Visit(v, "cam", cam);
  Visit(v, "camSphere", camSphere);
  Visit(v, "m_Map", m_Map);
  Visit(v, "m_ActiveTile", m_ActiveTile);
  Visit(v, "m_LastActiveTile", m_LastActiveTile);
  Visit(v, "HightScale", HightScale);
  Visit(v, "_BumpStrength", _BumpStrength);
  Visit(v, "_Shininess", _Shininess);
  Visit(v, "_Glossiness", _Glossiness);
  Visit(v, "MatValuesChanged", MatValuesChanged);
  Visit(v, "ASTER_Data", ASTER_Data);
  Visit(v, "CurvedTiles", CurvedTiles);
  Visit(v, "StaticMarkers", StaticMarkers);
  Visit(v, "CurvedMarkers", CurvedMarkers);
  Visit(v, "ShowSphere3DModels", ShowSphere3DModels);
  Visit(v, "LabelUpdateRunning", LabelUpdateRunning);
  Visit(v, "LabelUpdateLastActiveTile", LabelUpdateLastActiveTile);
  Visit(v, "LabelUpdateLastCamTargetPos", LabelUpdateLastCamTargetPos);
  Visit(v, "HeightMinMetres", HeightMinMetres);
  Visit(v, "HeightMaxMetres", HeightMaxMetres);
  Visit(v, "HeightRamp", HeightRamp);
  Visit(v, "LoadHightData", LoadHightData);
  Visit(v, "lastCamPointPosition", lastCamPointPosition);
  Visit(v, "lastCamPointDistance", lastCamPointDistance);
}

}  // namespace kst
