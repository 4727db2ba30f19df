/*
 * Looks up a bundle's assets by name and optional kind, lists their names and checks whether a
 * name is acceptable. Both Find overloads go through FindWhere, which scans assets_ in order,
 * first for an exact name and then ignoring case.
 */
#include "platform/bundle/Bundle.h"

#include <algorithm>

#include "platform/bundle/BundleFormat.h"

namespace kst {
namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  // Folds ASCII letters only, independent of the locale; bytes of other UTF-8 characters must
  // match exactly.
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

const BundleAsset* Bundle::Find(std::string_view name) const {
  return FindWhere(name, nullptr);
}

const BundleAsset* Bundle::Find(std::string_view name, AssetKind kind) const {
  return FindWhere(name, &kind);
}

// A null kind matches every kind. With assets "Rock" and "rock", "rock" finds its exact match,
// while "ROCK" fits both and gives null.
const BundleAsset* Bundle::FindWhere(std::string_view name, const AssetKind* kind) const {
  auto kindMatches = [kind](const BundleAsset& a) { return !kind || a.kind == *kind; };
  for (const auto& asset : assets_) {
    if (asset.name == name && kindMatches(asset)) return &asset;
  }
  // Callers often spell names in another case (tile bundles use lower-case asset names); accept
  // that only when it is unambiguous.
  const BundleAsset* found = nullptr;
  for (const auto& asset : assets_) {
    if (!kindMatches(asset) || !EqualIgnoringCase(asset.name, name)) continue;
    if (found) return nullptr;
    found = &asset;
  }
  return found;
}

std::vector<std::string> Bundle::AllAssetNames() const {
  std::vector<std::string> names;
  names.reserve(assets_.size());
  for (const auto& asset : assets_) names.push_back(asset.name);
  return names;
}

std::vector<std::string> Bundle::AllScenePaths() const {
  std::vector<std::string> names;
  for (const auto& asset : assets_) {
    if (asset.kind == AssetKind::Scene) names.push_back(asset.name);
  }
  return names;
}

// The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and count as
// control characters.
bool Bundle::IsValidAssetName(std::string_view name) {
  return !name.empty() && name.size() <= bundle_format::kMaxAssetNameBytes &&
         std::none_of(name.begin(), name.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

}  // namespace kst
