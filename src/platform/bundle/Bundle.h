#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle/AssetKind.h"

namespace kst {

// One named asset of a bundle. bytes points into the bundle's payload and stays valid as long as
// the bundle it came from (moving the bundle keeps it valid).
struct BundleAsset {
  std::string name;
  AssetKind kind = AssetKind::Text;
  std::span<const std::uint8_t> bytes;

  std::string_view text() const {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  }
};

// A decoded content bundle: its name (given by whoever loaded it) and its assets in stored
// order. Made by BundleReader; immutable afterwards.
class Bundle {
 public:
  Bundle() = default;
  Bundle(Bundle&&) = default;
  Bundle& operator=(Bundle&&) = default;
  Bundle(const Bundle&) = delete;
  Bundle& operator=(const Bundle&) = delete;

  const std::string& name() const { return name_; }
  const std::vector<BundleAsset>& assets() const { return assets_; }
  // Bytes of all assets together (the decompressed payload).
  size_t payloadBytes() const { return payload_.size(); }

  // The asset named name: an exact match first, else the only one whose name matches ignoring
  // ASCII case. The first form takes the first in stored order; the second only that kind.
  // nullptr when there is none.
  const BundleAsset* Find(std::string_view name) const;
  const BundleAsset* Find(std::string_view name, AssetKind kind) const;
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }

  std::vector<std::string> AllAssetNames() const;
  // The names of the scene assets, which scene loading uses as scene names.
  std::vector<std::string> AllScenePaths() const;

  // Asset names are 1 to 1024 bytes without control characters (and so without NUL).
  static bool IsValidAssetName(std::string_view name);

 private:
  friend class BundleReader;
  const BundleAsset* FindWhere(std::string_view name, const AssetKind* kind) const;

  std::string name_;
  std::vector<std::uint8_t> payload_;
  std::vector<BundleAsset> assets_;
};

}  // namespace kst
