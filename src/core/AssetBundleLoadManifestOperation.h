#pragma once

#include <string>

#include "core/AssetBundleLoadAssetOperationFull.h"

namespace kst {

// Loads the manifest asset of the manifest bundle and hands it to the manager
// (AssetBundleManager::m_AssetBundleManifest) as soon as it is loaded.
class AssetBundleLoadManifestOperation final : public AssetBundleLoadAssetOperationFull {
 public:
  AssetBundleLoadManifestOperation(std::string bundleName, std::string assetName,
                                   BundleAssetType type)
      : AssetBundleLoadAssetOperationFull(std::move(bundleName), std::move(assetName), type) {}

  bool Update() override;
};

}  // namespace kst
