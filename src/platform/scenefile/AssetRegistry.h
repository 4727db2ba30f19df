#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/Asset.h"
#include "platform/scenefile/AssetContext.h"
#include "platform/scenefile/NamedTable.h"

namespace kst {

// Maps asset kinds (as written in the "kind" member of a scene file's asset table: "Material",
// "Texture", "Mesh", …) to factories. A factory reads the kind's own members of the description
// and returns the asset, or null after reporting what was wrong through the context. The loader
// sets the asset's name.
class AssetRegistry {
 public:
  using Factory =
      std::function<std::shared_ptr<Asset>(const nlohmann::json& description, AssetContext&)>;

  static AssetRegistry& Global();

  void Add(std::string_view kind, Factory factory);
  bool Has(std::string_view kind) const { return table_.Find(kind) != nullptr; }
  // Null when the kind is unknown or the factory refused the description.
  std::shared_ptr<Asset> Create(std::string_view kind, const nlohmann::json& description,
                                AssetContext& context) const;
  void Clear() { table_.Clear(); }

 private:
  NamedTable<Factory> table_;
};

}  // namespace kst
