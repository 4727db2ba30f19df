// The region's markers in step with the tile manager's height factor (run by the tile manager every
// frame): city and feature labels over the active tile take the terrain height under them from a
// ray cast, pins and labels of the other kinds stretch with the factor, and data markers stand at
// their measured height times the factor.
#include "core/ApplicationData.h"
#include "markers/CanvasPlacement.h"
#include "markers/GPSMarker.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "tiles/TileManager.h"

namespace kst {
namespace {

// A label counts as not measured yet below this height.
constexpr float kUnmeasured = 0.001f;
// The ray starts this far above the label's holder and reaches twice as far down.
constexpr float kRayStart = 1000, kRayLength = 2000;
// A tile is ten units across: the active tile's square around its centre.
constexpr float kHalfTile = 5;

bool InSquare(const Vec3& p, const Vec3& centre) {
  return p.x >= centre.x - kHalfTile && p.x < centre.x + kHalfTile && p.z >= centre.z - kHalfTile &&
         p.z < centre.z + kHalfTile;
}

void MeasureGround(GPSMarker& marker, const Node& activeTile, float factor) {
  const Node* holder = marker.node()->parent();
  if (marker.TileHight >= kUnmeasured || !holder) return;
  const Vec3 at = holder->position();
  if (!InSquare(at, activeTile.position())) return;
  RaycastHit hit;
  if (Physics::Raycast(Ray(at + Vec3(0, kRayStart, 0), Vec3(0, -1, 0)), hit, kRayLength))
    marker.TileHight = hit.point.y / factor;
}

void StretchPin(GPSMarker& marker, float factor) {
  if (auto* pin = marker.node()->GetComponentInChildren<MeshRenderer>(true))
    pin->node()->SetLocalScale({0.1f, 0.1f * 0.75f * factor + 2, 0.1f});
  if (marker.GPSMarkerType == MarkerType::DataMarkerTile) return;
  if (auto* canvas = marker.node()->GetComponentInChildren<Canvas>(true))
    SetCanvasLocalPosition(*canvas->node(), {0, 0.1f * factor + 3, 0});
}

}  // namespace

void ApplicationData::FollowTileHeightFactor(TileManager& tiles) {
  const float factor = tiles.HightScale;
  const Node* active = tiles.ActiveTileNode();
  if (MarkerList)
    for (const Ref<GPSMarker>& ref : *MarkerList) {
      GPSMarker* marker = ref.get();
      if (!marker) continue;
      switch (marker->GPSMarkerType) {
        case MarkerType::Disaster:
        case MarkerType::SignTileLoader:
          break;
        case MarkerType::CityTiles:
          if (active && factor > 0) MeasureGround(*marker, *active, factor);
          break;
        default:
          StretchPin(*marker, factor);
          break;
      }
    }
  if (MarkerListData)
    for (const Ref<GPSMarker>& ref : *MarkerListData) {
      GPSMarker* marker = ref.get();
      Node* holder = marker ? marker->node()->parent() : nullptr;
      if (!holder) continue;
      const Vec3 at = marker->node()->position();
      holder->SetLocalPosition({at.x, marker->TileHight * factor, at.z});
    }
}

}  // namespace kst
