#pragma once

#include <memory>

#include "core/AssetBundleLoadOperation.h"
#include "platform/scene/Asset.h"

namespace kst {

// A load of one asset from a bundle; once done, GetAsset gives the asset.
class AssetBundleLoadAssetOperation : public AssetBundleLoadOperation {
 public:
  // The loaded object, or null (not loaded yet, or the load failed).
  virtual std::shared_ptr<Asset> GetAssetObject() const = 0;

  // The loaded object as a T; null when there is none or it is no T.
  template <class T>
  std::shared_ptr<T> GetAsset() const {
    return std::dynamic_pointer_cast<T>(GetAssetObject());
  }
};

}  // namespace kst
