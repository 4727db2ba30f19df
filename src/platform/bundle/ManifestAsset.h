#pragma once

#include "platform/bundle/AssetBundleManifest.h"
#include "platform/scene/Asset.h"

namespace kst {

// The manifest of a manifest bundle as a loaded object, so that it comes out of a bundle the way
// every other asset does.
class ManifestAsset final : public Asset {
 public:
  static constexpr const char* kKind = "AssetBundleManifest";
  explicit ManifestAsset(AssetBundleManifest m) : manifest(std::move(m)) {}
  const char* AssetKind() const override { return kKind; }

  AssetBundleManifest manifest;
};

}  // namespace kst
