#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kst {

class Bundle;

// The list of all bundles of a content build: each bundle's name, content hash, direct
// dependencies and variant. A bundle with a variant is named "base.variant" everywhere (in the
// list, in dependencies and on the server); its base contains no ".".
//
// Stored as the JSON asset "AssetBundleManifest" (kind manifest) in the manifest bundle, which
// is named like the platform folder (docs/bundle-format.md).
class AssetBundleManifest {
 public:
  static constexpr std::string_view kAssetName = "AssetBundleManifest";

  struct Entry {
    std::string name;                       // full name, "base.variant" for a variant bundle
    std::string variant;                    // empty when the bundle has none
    std::string hash;                       // ContentHash of the bundle file
    std::vector<std::string> dependencies;  // direct, full names
    // Bytes of the bundle file: a download is cut off beyond it. 0 when the manifest does not
    // say (manifests of older builds), which leaves the reader's own bound.
    std::uint64_t size = 0;
  };

  // Adds a bundle at the end of the list. An entry with a name already listed, an ill-formed
  // hash, or a name and variant that do not fit each other is a caller's bug.
  void Add(Entry entry);

  // All bundle names in list order.
  std::vector<std::string> GetAllAssetBundles() const;
  // The names of the bundles with a variant, in list order.
  std::vector<std::string> GetAllAssetBundlesWithVariant() const;
  // The content hash of the bundle, or empty when it is not listed.
  std::string GetAssetBundleHash(std::string_view name) const;
  // The bundle file's listed size, or 0 when it is not listed or its size is not given.
  std::uint64_t GetAssetBundleSize(std::string_view name) const;
  // The bundle's own dependencies, as listed.
  std::vector<std::string> GetDirectDependencies(std::string_view name) const;
  // Direct and indirect dependencies, each once, every bundle after the bundles it depends on
  // (depth first, in listed order). Cycles are cut; the bundle itself is never included.
  std::vector<std::string> GetAllDependencies(std::string_view name) const;

  const std::vector<Entry>& entries() const { return entries_; }
  const Entry* Find(std::string_view name) const;

  // "base" + "." + "variant", or base alone without a variant.
  static std::string FullName(std::string_view base, std::string_view variant);
  // Whether the name and variant of an entry fit together.
  static bool IsConsistent(std::string_view name, std::string_view variant);

  std::string ToJson() const;
  // Reads the JSON form; on bad data returns nothing and sets error. Dependencies on bundles
  // that are not listed are kept (loading them fails later, like any missing bundle).
  static std::optional<AssetBundleManifest> FromJson(std::string_view json, std::string& error);
  // Reads the manifest asset of a manifest bundle.
  static std::optional<AssetBundleManifest> FromBundle(const Bundle& bundle, std::string& error);
  // A manifest bundle file holding this manifest.
  std::vector<std::uint8_t> WriteBundle() const;

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t> byName_;
};

}  // namespace kst
