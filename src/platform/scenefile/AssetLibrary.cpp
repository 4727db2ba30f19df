/*
 * Stores assets under their own names in a table shared through Global, made on first use.
 */
#include "platform/scenefile/AssetLibrary.h"

#include "platform/core/Log.h"

namespace kst {

AssetLibrary& AssetLibrary::Global() {
  static AssetLibrary library;
  return library;
}

void AssetLibrary::Add(std::shared_ptr<Asset> asset) {
  KST_ASSERT(asset && !asset->name.empty(), "AssetLibrary::Add: an asset needs a name");
  // Copied first, because the call below moves from the pointer that leads to it.
  const std::string name = asset->name;
  table_.Set(name, std::move(asset));
}

std::shared_ptr<Asset> AssetLibrary::Find(std::string_view name) const {
  const auto* a = table_.Find(name);
  return a ? *a : nullptr;
}

}  // namespace kst
