#pragma once

#include <string>

#include "platform/env/Environment.h"

namespace kst {

// The folder of the content server that holds a platform's bundles; the manifest bundle and the
// offline manifest copy are named like it too.
class BundlePlatform {
 public:
  // "Android", "iOS", "WebGL", "Windows", "OSX", "Linux"; empty for a platform without bundles
  // (the Windows editor).
  static std::string GetPlatformForAssetBundles(RuntimePlatform platform);
  // The folder of the running platform (Environment::Current()).
  static std::string GetPlatformName();
};

}  // namespace kst
