#pragma once

#include <memory>

#include "platform/core/Waitable.h"
#include "platform/scene/Asset.h"

namespace kst {

// An asset load from a loaded bundle that frame tasks can wait on. The bundle's data is in memory
// already, so the load is carried out when it is asked for and the request is done from the
// start; asset() is null when the bundle had no such asset or it could not be made.
class AssetBundleRequest final : public Waitable {
 public:
  explicit AssetBundleRequest(std::shared_ptr<Asset> asset) : asset_(std::move(asset)) {}

  bool IsDone() const override { return true; }
  float progress() const { return 1.0f; }
  const std::shared_ptr<Asset>& asset() const { return asset_; }

 private:
  std::shared_ptr<Asset> asset_;
};

}  // namespace kst
