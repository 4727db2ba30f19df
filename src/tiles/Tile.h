#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace kst {

class TileManager;

// One 1° × 1° tile of a region scene, on a direct child of the tile manager's node that is named
// after the tile's south-west corner (N37E014). The node carries the coarse mesh and its collider;
// near the camera the tile fetches its detailed model from the bundle "tile_" + the name in lower
// case, which becomes the node's first child, and drops it again when the camera moves away.
//
// A tile is idle (coarse mesh shown), loading (Tile3DLoaded set, no child yet) or detailed (the
// model's child present, the coarse renderer off). A tile that goes (with its region) gives its
// model's bundle back; a load still on its way is withdrawn with the tile's task.
class Tile final : public Component {
  KST_COMPONENT(Tile)
 public:
  // Within this distance of the camera target a tile starts loading its model (strictly below),
  // and beyond the drop distance it lets the model go (strictly above); in between it keeps what
  // it has, so small movements neither reload nor drop.
  static constexpr float kLoadDistance = 15;
  static constexpr float kDropDistance = 25;

  bool Tile3DLoaded = false;    // the detailed model is loaded or on its way
  float Distance2CamPoint = 0;  // distance from the tile node to the camera target at the last scan

  // "tile_" + the node's name in lower case, and the asset: the name in lower case.
  std::string BundleName() const;
  std::string AssetName() const;

  // Loads or drops the detailed model by the distances of the last scan.
  void CheckDistanceAndVisibility();
  // The detailed model has been placed under the tile: the coarse mesh goes, the colliders follow
  // the manager's active tile, and the terrain material values are pushed to the new renderers.
  void UpdateTile();

  void OnDestroy() override;

  void Fields(FieldVisitor& v) override;

 private:
  TileManager* Manager() const;
  void Drop();
};

}  // namespace kst
