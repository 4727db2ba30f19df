// The cache-size display of the interface controller.
#include <string>

#include "core/AssetBundleManager.h"
#include "platform/bundle/DownloadCache.h"
#include "platform/text/NumberFormatter.h"
#include "ui/GUIControl.h"

namespace kst {

std::string GUIControl::CacheSizeText(std::uint64_t occupiedBytes) {
  // Whole KiB first, then MB (1/1024) as a float, shown with two decimals.
  const float megabytes = static_cast<float>(occupiedBytes / 1024) * 0.0009765625f;
  return NumberFormatter::Fixed(megabytes, 2);
}

void GUIControl::UpdateCacheState() {
  const DownloadCache& cache = AssetBundleManager::Cache();
  if (!cache.ready()) return;
  const std::string size = CacheSizeText(cache.occupiedBytes());
  // The two labels (TestText and the one below UI_ButtonCache) take size as the first value of
  // their localised text here once the text components exist.
  static_cast<void>(size);
}

}  // namespace kst
