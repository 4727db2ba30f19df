// The asset loader: one node template from a content bundle, placed as a globe texture library or
// as a tile's detailed model.
#include <memory>
#include <string>
#include <utility>

#include "core/ApplicationData.h"
#include "core/AssetBundleManager.h"
#include "platform/physics/MeshCollider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/NodeTemplate.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

constexpr int kTileContentLayer = 9;

// Withdraws a load whose asset is not placed after all: the task ended while it waited (its tile
// went with the region, its owner stopped it) or the parent went meanwhile. The bundle is given
// back, and the download counter drops by the load that the tile counted when it started it.
class LoadWithdrawal {
 public:
  LoadWithdrawal(std::shared_ptr<AssetBundleLoadAssetOperation> operation, Ref<GUIControl> counter)
      : operation_(std::move(operation)), counter_(std::move(counter)) {}
  LoadWithdrawal(const LoadWithdrawal&) = delete;
  LoadWithdrawal& operator=(const LoadWithdrawal&) = delete;
  ~LoadWithdrawal() {
    if (!operation_) return;
    AssetBundleManager::AbandonLoad(operation_);
    if (counter_) counter_->DisplayDownloadCounter -= 1;
  }
  // The load has come to its end: nothing to withdraw.
  void Keep() { operation_.reset(); }

 private:
  std::shared_ptr<AssetBundleLoadAssetOperation> operation_;
  Ref<GUIControl> counter_;
};

}  // namespace

Task ApplicationData::LoadAssetBundleAsset(std::string BundleName, std::string AssetName,
                                           Node* ParentObj) {
  // The parent may go while the bundle downloads; a copy is then not made at all.
  const bool hasParent = ParentObj != nullptr;
  const Ref<Node> parent = ParentObj;

  auto operation =
      AssetBundleManager::LoadAssetAsync(BundleName, AssetName, BundleAssetType::NodeTemplate);
  // The frame goes with the task: a task stopped at the wait withdraws its load (the withdrawal
  // touches neither this object nor the parent, which may be gone by then).
  LoadWithdrawal withdrawal(operation, hasParent ? gc : Ref<GUIControl>());
  co_await operation;
  std::shared_ptr<NodeTemplate> asset = operation->GetAsset<NodeTemplate>();
  if (!asset || !asset->root) {
    withdrawal.Keep();
    co_return;
  }

  if (BundleName.find("matlibrary") != std::string::npos) {
    withdrawal.Keep();
    // A globe texture library, applied to the globe; objects that nothing holds any more go with
    // their last reference.
    OnMaterialLibraryLoaded(*asset);
    co_return;
  }

  // Tile content: neither the template nor its copies collide.
  for (MeshCollider* collider : asset->root->GetComponentsInChildren<MeshCollider>(false))
    collider->SetEnabled(false);
  if (hasParent && !parent) co_return;
  withdrawal.Keep();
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
