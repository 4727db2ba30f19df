#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Asset.h"
#include "platform/scenefile/NamedTable.h"

namespace kst {

// Assets shared by every scene file that is loaded, by name: the shared materials and textures
// of the globe, for instance, or assets from content bundles. A scene file's own asset table
// comes first; names it does not declare are looked up here.
class AssetLibrary {
 public:
  static AssetLibrary& Global();

  // Adds (or replaces) the asset under its name.
  void Add(std::shared_ptr<Asset> asset);
  std::shared_ptr<Asset> Find(std::string_view name) const;
  bool Remove(std::string_view name) { return table_.Remove(name); }
  std::vector<std::string> Names() const { return table_.Names(); }
  size_t size() const { return table_.size(); }
  void Clear() { table_.Clear(); }

 private:
  NamedTable<std::shared_ptr<Asset>> table_;
};

}  // namespace kst
