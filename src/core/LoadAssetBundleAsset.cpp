// The asset loader: one node template from a content bundle, placed as a globe texture library or
// as a tile's detailed model.
#include <string>

#include "core/ApplicationData.h"
#include "core/AssetBundleManager.h"
#include "platform/physics/MeshCollider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/NodeTemplate.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

constexpr int kTileContentLayer = 9;

}  // namespace

Task ApplicationData::LoadAssetBundleAsset(std::string BundleName, std::string AssetName,
                                           Node* ParentObj) {
  // The parent may go while the bundle downloads; a copy is then not made at all.
  const bool hasParent = ParentObj != nullptr;
  const Ref<Node> parent = ParentObj;

  auto operation =
      AssetBundleManager::LoadAssetAsync(BundleName, AssetName, BundleAssetType::NodeTemplate);
  co_await operation;
  std::shared_ptr<NodeTemplate> asset = operation->GetAsset<NodeTemplate>();
  if (!asset || !asset->root) co_return;

  if (BundleName.find("matlibrary") != std::string::npos) {
    // A globe texture library, applied to the globe; objects that nothing holds any more go with
    // their last reference.
    OnMaterialLibraryLoaded(*asset);
    co_return;
  }

  // Tile content: neither the template nor its copies collide.
  for (MeshCollider* collider : asset->root->GetComponentsInChildren<MeshCollider>(false))
    collider->SetEnabled(false);
  if (hasParent && !parent) co_return;
  Node* copy = asset->Instantiate(parent.get());
  copy->SetLocalScale(Vec3(1));
  copy->SetLocalPosition(Vec3(0));
  SetLayerRecursively(copy, kTileContentLayer);
  // The ASTER drop, the curved copy and the tile's refresh.
  PlaceTileModel(parent.get(), copy);
  GUIControl* gui = gc ? gc.get() : GetComponent<GUIControl>();
  if (gui) gui->DisplayDownloadCounter -= 1;
}

}  // namespace kst
