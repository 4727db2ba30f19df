#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/Asset.h"

namespace kst {

// What an asset factory may use while it makes an asset from its description in a scene file.
class AssetContext {
 public:
  virtual ~AssetContext() = default;
  // Another asset by name (declared in the same load, or in the shared asset library); null when
  // there is none (the failure is logged).
  virtual std::shared_ptr<Asset> FindAsset(std::string_view name) = 0;
  // Reads a file named relative to the scene file that declares the asset; nullopt when it can't
  // be read (the failure is logged).
  virtual std::optional<std::string> ReadFile(std::string_view relativePath) = 0;
  // Logs a data error at the asset's place in the scene file; `key` names the offending member of
  // the description (empty for the description as a whole).
  virtual void Error(std::string_view key, std::string_view message) = 0;
};

}  // namespace kst
