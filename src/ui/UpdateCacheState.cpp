// The cache-size display of the interface controller.
#include <string>

#include "core/ApplicationData.h"
#include "core/AssetBundleManager.h"
#include "localization/LokaID.h"
#include "platform/bundle/DownloadCache.h"
#include "platform/text/NumberFormatter.h"
#include "platform/ui/Text.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

// The size becomes the first value of the label's localised text.
void ShowSize(const ApplicationData& ado, LokaID* id, Text* label, const std::string& size) {
  if (!id || !label) return;
  id->var1 = size;
  label->text = ado.Loka(id->StringID, size);
}

}  // namespace

std::string GUIControl::CacheSizeText(std::uint64_t occupiedBytes) {
  // Whole KiB first, then MB (1/1024) as a float, shown with two decimals.
  const float megabytes = static_cast<float>(occupiedBytes / 1024) * 0.0009765625f;
  return NumberFormatter::Fixed(megabytes, 2);
}

bool GUIControl::ShowCacheSizeOnButton() {
  const DownloadCache& cache = AssetBundleManager::Cache();
  const ApplicationData* ado = ApplicationData::GetADO();
  if (!cache.ready() || !ado) return false;
  if (UI_ButtonCache)
    ShowSize(*ado, UI_ButtonCache->GetComponentInChildren<LokaID>(),
             UI_ButtonCache->GetComponentInChildren<Text>(), CacheSizeText(cache.occupiedBytes()));
  return true;
}

void GUIControl::UpdateCacheState() {
  if (!ShowCacheSizeOnButton()) return;
  const std::string size = CacheSizeText(AssetBundleManager::Cache().occupiedBytes());
  if (TestText)
    ShowSize(*ApplicationData::GetADO(), TestText->GetComponent<LokaID>(), TestText.get(), size);
}

}  // namespace kst
