/*
 * Moves a tile between its coarse mesh and its detailed model. CheckDistanceAndVisibility reads
 * the distance stored by the manager's last scan and either starts the bundle load as a task or
 * calls Drop; UpdateTile then hides the coarse mesh and brings colliders and materials into line
 * with the manager.
 */
#include "tiles/Tile.h"

#include "core/ApplicationData.h"
#include "core/AssetBundleManager.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/text/Ascii.h"
#include "tiles/TileManager.h"
#include "ui/GUIControl.h"

namespace kst {

std::string Tile::AssetName() const {
  return Ascii::Lowered(node()->name());
}

std::string Tile::BundleName() const {
  return "tile_" + AssetName();
}

TileManager* Tile::Manager() const {
  Node* parent = node()->parent();
  return parent ? parent->GetComponent<TileManager>() : nullptr;
}

// With a model present, a distance of 20 changes nothing, while 26 drops it. Without a usable
// camera the manager reports an infinite distance, so no load starts.
void Tile::CheckDistanceAndVisibility() {
  if (node()->childCount() > 0) {
    Tile3DLoaded = true;
  } else if (!Tile3DLoaded) {
    TileManager* manager = Manager();
    ApplicationData* ado = manager ? manager->ADO.get() : nullptr;
    if (ado && Distance2CamPoint < kLoadDistance &&
        manager->ActiveTileCameraDistance() < kDropDistance) {
      StartTask(ado->LoadAssetBundleAsset(BundleName(), AssetName(), node()));
      // Set at once, not on arrival: Scan and FollowZoom can both check this tile in one frame,
      // and the second check must not start another load.
      Tile3DLoaded = true;
      if (ado->gc) ado->gc->DisplayDownloadCounter += 1;
    }
    if (!Tile3DLoaded) return;
  }
  if (Distance2CamPoint <= kDropDistance) return;
  Drop();
}

void Tile::Drop() {
  // A load still under way has no child yet, so its flag stays set and no second load starts
  // beside it.
  if (node()->childCount() > 0) {
    Engine::Get().Destroy(node()->child(0));
    Tile3DLoaded = false;
    AssetBundleManager::UnloadAssetBundleComplete(BundleName());
  }
  if (auto* renderer = node()->GetComponent<MeshRenderer>()) renderer->SetEnabled(true);
  if (auto* collider = node()->GetComponent<MeshCollider>()) collider->SetEnabled(true);
}

void Tile::OnDestroy() {
  // The model goes with the tile's node; the bundle it came from is held for it alone.
  if (Tile3DLoaded && node()->childCount() > 0) AssetBundleManager::UnloadAssetBundle(BundleName());
}

void Tile::UpdateTile() {
  Tile3DLoaded = true;
  if (auto* renderer = node()->GetComponent<MeshRenderer>()) renderer->SetEnabled(false);
  TileManager* manager = Manager();
  if (!manager) return;
  // Reaches the new model's active colliders too, since the call covers the whole subtree.
  TileManager::SetMeshCollidersState(this, manager->m_ActiveTile.get() == this);
  manager->UpdateMeshRenderers();
}

void Tile::Fields(FieldVisitor& v) {
  Visit(v, "Tile3DLoaded", Tile3DLoaded);
  Visit(v, "Distance2CamPoint", Distance2CamPoint);
}

}  // namespace kst
