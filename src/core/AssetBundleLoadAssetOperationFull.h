#pragma once

#include <memory>
#include <string>

#include "core/AssetBundleLoadAssetOperation.h"
#include "platform/bundle/AssetBundleRequest.h"
#include "platform/bundle/BundleAssetType.h"

namespace kst {

// Loads the asset m_AssetName of type m_Type from the bundle m_AssetBundleName once the manager
// has the bundle and its dependencies. A bundle that failed makes the operation done with
// m_DownloadingError (written to the error log when asked whether it is done). An abandoned
// operation is done and gives no asset.
class AssetBundleLoadAssetOperationFull : public AssetBundleLoadAssetOperation {
 public:
  AssetBundleLoadAssetOperationFull(std::string bundleName, std::string assetName,
                                    BundleAssetType type);

  bool Update() override;
  bool IsDone() const override;
  const std::string& bundleName() const override { return m_AssetBundleName; }
  std::shared_ptr<Asset> GetAssetObject() const override;

  std::string m_AssetBundleName;
  std::string m_AssetName;
  BundleAssetType m_Type;
  std::shared_ptr<AssetBundleRequest> m_Request;  // the asset load, once started
};

}  // namespace kst
