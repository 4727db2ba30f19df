/*
 * Keeps asset factories by kind and runs the matching one on a JSON description to make an asset.
 */
#include "platform/scenefile/AssetRegistry.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace kst {

AssetRegistry& AssetRegistry::Global() {
  static AssetRegistry registry;
  return registry;
}

void AssetRegistry::Add(std::string_view kind, Factory factory) {
  KST_ASSERT(!kind.empty() && factory != nullptr,
             "AssetRegistry::Add: a kind needs a name and a factory");
  table_.Set(kind, std::move(factory));
}

std::shared_ptr<Asset> AssetRegistry::Create(std::string_view kind,
                                             const nlohmann::json& description,
                                             AssetContext& context) const {
  const Factory* f = table_.Find(kind);
  // A kind that was not added gives null with nothing reported to the context; Has tells this
  // apart from a refusal.
  return f ? (*f)(description, context) : nullptr;
}

}  // namespace kst
