#include "core/AssetBundleLoadManifestOperation.h"

#include "core/AssetBundleManager.h"
#include "platform/bundle/ManifestAsset.h"

namespace kst {

bool AssetBundleLoadManifestOperation::Update() {
  AssetBundleLoadAssetOperationFull::Update();
  if (m_Request && m_Request->IsDone()) {
    // An unusable manifest asset leaves the manager without a manifest.
    auto asset = GetAsset<ManifestAsset>();
    AssetBundleManager::m_AssetBundleManifest =
        asset ? std::shared_ptr<const AssetBundleManifest>(asset, &asset->manifest) : nullptr;
    return false;
  }
  return true;
}

}  // namespace kst
