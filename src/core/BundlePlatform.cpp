#include "core/BundlePlatform.h"

#include <array>
#include <string_view>
#include <utility>

namespace kst {
namespace {

// The desktop build that ships here is Linux; its bundles live in a folder of that name.
constexpr std::array<std::pair<RuntimePlatform, std::string_view>, 6> kFolders = {{
    {RuntimePlatform::Android, "Android"},
    {RuntimePlatform::IPhone, "iOS"},
    {RuntimePlatform::WebGL, "WebGL"},
    {RuntimePlatform::WindowsPlayer, "Windows"},
    {RuntimePlatform::OSXPlayer, "OSX"},
    {RuntimePlatform::Linux, "Linux"},
}};

}  // namespace

std::string BundlePlatform::GetPlatformForAssetBundles(RuntimePlatform platform) {
  for (const auto& [p, folder] : kFolders)
    if (p == platform) return std::string(folder);
  return {};
}

std::string BundlePlatform::GetPlatformName() {
  return GetPlatformForAssetBundles(Environment::Current().platform());
}

}  // namespace kst
