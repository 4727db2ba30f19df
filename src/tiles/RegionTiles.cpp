// The application state's operations on the tile manager of a loaded region: taking it over when
// the region's scene is active, the data source it names, and the detailed models placed below
// its tiles.
#include "core/ApplicationData.h"
#include "platform/scene/Engine.h"
#include "tiles/Tile.h"
#include "tiles/TileManager.h"

namespace kst {
namespace {

// ASTER heights are referenced a little higher than the coarse tiles': their models sit lower.
constexpr float kAsterModelDrop = 0.0304278f;
// A label target no camera can have, so the next label update always runs.
constexpr Vec3 kForcedLabelTarget{-99, -99, -99};

}  // namespace

void ApplicationData::TakeOverTileManager() {
  tileManager = Engine::Get().FindObjectOfType<TileManager>();
  if (tileManager && tileManager->CurvedTiles) tileManager->CurvedTiles->SetActive(false);
}

bool ApplicationData::RegionHasAsterData() const {
  return tileManager && tileManager->ASTER_Data;
}

void ApplicationData::ForceTileLabelUpdate() {
  if (tileManager) tileManager->LabelUpdateLastCamTargetPos = kForcedLabelTarget;
}

void ApplicationData::PlaceTileModel(Node* parent, Node* copy) {
  if (RegionHasAsterData()) copy->SetLocalPosition(Vec3(0, -kAsterModelDrop, 0));
  if (Tile* tile = parent ? parent->GetComponent<Tile>() : nullptr) tile->UpdateTile();
}

}  // namespace kst
