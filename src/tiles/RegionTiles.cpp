// The application state's operations on the tile manager of a loaded region: taking it over when
// the region's scene is active, the data source it names, and the detailed models placed below
// its tiles.
#include "core/ApplicationData.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "tiles/HeightGradientLegend.h"
#include "tiles/Tile.h"
#include "tiles/TileManager.h"

namespace kst {
namespace {

// ASTER heights are referenced a little higher than the coarse tiles': their models sit lower.
constexpr float kAsterModelDrop = 0.0304278f;
// A label target no camera can have, so the next label update always runs.
constexpr Vec3 kForcedLabelTarget{-99, -99, -99};

// Metres between the legend's lines for the region's highest point: four to nine lines.
struct LegendStep {
  float upTo;
  int step;
};
constexpr LegendStep kLegendSteps[] = {{400, 50},   {900, 100},   {1800, 200},
                                       {4500, 500}, {9000, 1000}, {1e9f, 2000}};

}  // namespace

void ApplicationData::ShowRegionLegend(Node* display) {
  if (!display || !tileManager) return;
  if (auto* legend = display->GetComponentInChildren<HeightGradientLegend>(true)) {
    legend->m_HeightMin = tileManager->HeightMinMetres;
    legend->m_HeightMax = tileManager->HeightMaxMetres;
    for (const LegendStep& s : kLegendSteps)
      if (tileManager->HeightMaxMetres - tileManager->HeightMinMetres <= s.upTo) {
        legend->m_LegendHeightSteps = s.step;
        break;
      }
    legend->update = true;
  }
  if (Node* ramp = display->FindChild("Ramp"))
    if (auto* image = ramp->GetComponent<Image>()) image->sprite = tileManager->HeightRamp;
}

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
  CreateCurvedLODGroup(copy);
  if (Tile* tile = parent ? parent->GetComponent<Tile>() : nullptr) tile->UpdateTile();
}

}  // namespace kst
