#pragma once

#include <memory>

#include "platform/bundle/AssetBundle.h"

namespace kst {

// A bundle the manager holds in memory, with the number of loads that still use it.
class LoadedAssetBundle {
 public:
  explicit LoadedAssetBundle(std::shared_ptr<AssetBundle> assetBundle)
      : m_AssetBundle(std::move(assetBundle)) {}

  std::shared_ptr<AssetBundle> m_AssetBundle;
  int m_ReferencedCount = 1;
};

}  // namespace kst
