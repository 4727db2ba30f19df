/*
 * Turns a list of bundles into JSON and back, and answers lookups and dependency queries on it.
 * FromBundle hands the manifest asset's text to FromJson, which checks size, nesting and header,
 * then passes each element through EntryFromJson to Add; WriteBundle goes the other way through
 * ToJson. Bad text is reported through error, while Add asserts much the same rules, so outside
 * data has to be checked before it gets there. The entries keep their list order in entries_, and
 * byName_ maps each name to its index there, which Find uses.
 */
#include "platform/bundle/AssetBundleManifest.h"

#include <fmt/format.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "platform/bundle/Bundle.h"
#include "platform/bundle/BundleName.h"
#include "platform/bundle/BundleReader.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/ContentHash.h"
#include "platform/core/Log.h"
#include "platform/text/JsonDepth.h"

namespace kst {
namespace {

constexpr std::string_view kFormat = "kestrane-bundle-manifest";
constexpr int kFormatVersion = 1;
// A manifest lists a few hundred bundles in some 100 bytes each; anything far larger is not one.
constexpr size_t kMaxJsonBytes = size_t{4} << 20;
// Lists in objects in a list in an object: nothing deeper is part of the format.
constexpr int kMaxJsonDepth = 8;

using Json = nlohmann::json;

// Name and hash are required. Variant, size and dependencies may be missing and then keep the
// Entry defaults; unknown keys are ignored. The index serves only the error message, since a bad
// entry may have no usable name.
std::optional<AssetBundleManifest::Entry> EntryFromJson(const Json& j, size_t index,
                                                        std::string& error) {
  // Returns nullopt itself, so "return fail(...)" sets the message and rejects the entry in one
  // statement.
  auto fail = [&](std::string_view why) {
    error = fmt::format("manifest: bundle {}: {}", index, why);
    return std::nullopt;
  };
  if (!j.is_object()) return fail("not an object");
  AssetBundleManifest::Entry e;
  auto name = j.find("name");
  auto hash = j.find("hash");
  if (name == j.end() || !name->is_string()) return fail("no name");
  e.name = name->get<std::string>();
  if (!IsSafeBundleName(e.name)) return fail("unusable name");
  if (hash == j.end() || !hash->is_string()) return fail("no hash");
  e.hash = hash->get<std::string>();
  if (!ContentHash::IsWellFormed(e.hash)) return fail("ill-formed hash");
  if (auto variant = j.find("variant"); variant != j.end()) {
    if (!variant->is_string()) return fail("variant is not a text");
    e.variant = variant->get<std::string>();
  }
  if (!AssetBundleManifest::IsConsistent(e.name, e.variant)) {
    return fail("name and variant do not fit together");
  }
  if (auto size = j.find("size"); size != j.end()) {
    // The parser stores a negative or fractional number as another type, so the first test refuses
    // those before get could convert them. An explicit 0 passes and means the same as no size.
    if (!size->is_number_unsigned() || size->get<std::uint64_t>() > BundleReader::kMaxFileBytes)
      return fail("size is not a bundle file's size");
    e.size = size->get<std::uint64_t>();
  }
  if (auto deps = j.find("dependencies"); deps != j.end()) {
    if (!deps->is_array()) return fail("dependencies are not a list");
    for (const auto& d : *deps) {
      if (!d.is_string()) return fail("dependency is not a text");
      e.dependencies.push_back(d.get<std::string>());
      // Checking after the push is fine because a failure discards the whole entry. Only direct
      // self-dependency is refused here: a cycle such as a to b to a is accepted, and
      // GetAllDependencies cuts it.
      if (!IsSafeBundleName(e.dependencies.back())) return fail("unusable dependency name");
      if (e.dependencies.back() == e.name) return fail("depends on itself");
    }
  }
  return e;
}

}  // namespace

void AssetBundleManifest::Add(Entry entry) {
  KST_ASSERT(IsSafeBundleName(entry.name), "AssetBundleManifest::Add: unusable bundle name");
  KST_ASSERT(ContentHash::IsWellFormed(entry.hash), "AssetBundleManifest::Add: ill-formed hash");
  KST_ASSERT(IsConsistent(entry.name, entry.variant),
             "AssetBundleManifest::Add: name and variant do not fit together");
  KST_ASSERT(!byName_.contains(entry.name), "AssetBundleManifest::Add: bundle listed twice");
  // The index is the size before the push, 0 for the first entry, so this must come before
  // push_back; it also needs the name before the entry is moved away.
  byName_.emplace(entry.name, entries_.size());
  entries_.push_back(std::move(entry));
}

const AssetBundleManifest::Entry* AssetBundleManifest::Find(std::string_view name) const {
  // The map's key type is std::string without a transparent hash, so the view is copied for the
  // lookup. The returned pointer leads into entries_ and may dangle after the next Add.
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : &entries_[it->second];
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> names;
  for (const auto& e : entries_) names.push_back(e.name);
  return names;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundlesWithVariant() const {
  std::vector<std::string> names;
  for (const auto& e : entries_) {
    if (!e.variant.empty()) names.push_back(e.name);
  }
  return names;
}

std::string AssetBundleManifest::GetAssetBundleHash(std::string_view name) const {
  const Entry* e = Find(name);
  return e ? e->hash : std::string();
}

std::uint64_t AssetBundleManifest::GetAssetBundleSize(std::string_view name) const {
  const Entry* e = Find(name);
  return e ? e->size : 0;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view name) const {
  const Entry* e = Find(name);
  return e ? e->dependencies : std::vector<std::string>{};
}

// A bundle is written to the result when its frame is finished, that is, after its dependencies.
// If a lists b and c, and b lists c, the stack grows a, b, c; c finishes first, then b, and a's
// own c is already visited, giving c, b.
std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view name) const {
  std::vector<std::string> order;
  // Marking the starting bundle as visited keeps a cycle from bringing it back: with a to b to a,
  // the result for a is just b.
  std::unordered_set<std::string> visited{std::string(name)};
  // Iterative depth-first walk, so a long dependency chain cannot exhaust the stack.
  struct Frame {
    // Points at a list inside entries_ or at kNone; neither changes during the walk.
    const std::vector<std::string>* deps;
    size_t next;
    std::string name;
  };
  std::vector<Frame> stack;
  // A bundle that is not listed is walked as one without dependencies, so its name still appears
  // in the result.
  static const std::vector<std::string> kNone;
  auto depsOf = [&](std::string_view n) {
    const Entry* e = Find(n);
    return e ? &e->dependencies : &kNone;
  };
  stack.push_back({depsOf(name), 0, std::string(name)});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.deps->size()) {
      // The bottom frame is the bundle asked about, which is left out of its own dependencies.
      if (stack.size() > 1) order.push_back(std::move(top.name));
      stack.pop_back();
      continue;
    }
    // The reference is into the entry's list, not the frame, so it survives the push below. That
    // push may move the stack, after which top must not be used; next is therefore advanced here.
    const std::string& dep = (*top.deps)[top.next++];
    if (visited.insert(dep).second) stack.push_back({depsOf(dep), 0, dep});
  }
  return order;
}

std::string AssetBundleManifest::FullName(std::string_view base, std::string_view variant) {
  return variant.empty() ? std::string(base) : fmt::format("{}.{}", base, variant);
}

bool AssetBundleManifest::IsConsistent(std::string_view name, std::string_view variant) {
  if (variant.empty()) return true;
  // Splits at the first dot: "rocks.hd" fits variant "hd", but "a.b.hd" does not, since the rest
  // is "b.hd". Variant "b.hd" is refused too, by the last test, because a variant has no dot.
  // Without a variant any name passes.
  size_t dot = name.find('.');
  return dot != std::string_view::npos && dot > 0 && name.substr(dot + 1) == variant &&
         variant.find('.') == std::string_view::npos;
}

std::string AssetBundleManifest::ToJson() const {
  Json bundles = Json::array();
  for (const auto& e : entries_) {
    Json j = {{"name", e.name}, {"hash", e.hash}, {"dependencies", e.dependencies}};
    // Left out when at the default, which EntryFromJson restores for a missing key.
    if (!e.variant.empty()) j["variant"] = e.variant;
    if (e.size > 0) j["size"] = e.size;
    bundles.push_back(std::move(j));
  }
  Json root = {{"format", kFormat}, {"version", kFormatVersion}, {"bundles", std::move(bundles)}};
  // With the replace handler, invalid UTF-8 in a string becomes the replacement character; the
  // default handler would throw.
  return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::optional<AssetBundleManifest> AssetBundleManifest::FromJson(std::string_view json,
                                                                 std::string& error) {
  if (json.size() > kMaxJsonBytes) {
    error = "manifest: too large";
    return std::nullopt;
  }
  // Runs on the raw text before the parse, so deeply nested input is turned away without building
  // a tree from it.
  if (!JsonDepthWithin(json, kMaxJsonDepth)) {
    error = "manifest: nested deeper than the format";
    return std::nullopt;
  }
  // With exceptions off, a syntax error gives a discarded value, which the next test catches.
  Json root = Json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded() || !root.is_object()) {
    error = "manifest: not a JSON object";
    return std::nullopt;
  }
  auto format = root.find("format");
  auto version = root.find("version");
  if (format == root.end() || !format->is_string() || format->get<std::string>() != kFormat) {
    error = "manifest: not a bundle manifest";
    return std::nullopt;
  }
  // A version written as 1.0 is a floating-point number to the parser and is refused.
  if (version == root.end() || !version->is_number_integer() ||
      version->get<std::int64_t>() != kFormatVersion) {
    error = "manifest: unsupported version";
    return std::nullopt;
  }
  auto bundles = root.find("bundles");
  if (bundles == root.end() || !bundles->is_array()) {
    error = "manifest: no bundle list";
    return std::nullopt;
  }
  AssetBundleManifest manifest;
  for (size_t i = 0; i < bundles->size(); ++i) {
    auto entry = EntryFromJson((*bundles)[i], i, error);
    if (!entry) return std::nullopt;
    // Tested here because Add would assert on a repeated name. One bad or repeated entry rejects
    // the whole manifest.
    if (manifest.Find(entry->name)) {
      error = fmt::format("manifest: bundle {} listed twice", entry->name);
      return std::nullopt;
    }
    manifest.Add(std::move(*entry));
  }
  return manifest;
}

std::optional<AssetBundleManifest> AssetBundleManifest::FromBundle(const Bundle& bundle,
                                                                   std::string& error) {
  const BundleAsset* asset = bundle.Find(kAssetName, AssetKind::Manifest);
  if (!asset) {
    error = fmt::format("bundle {}: no manifest asset", bundle.name());
    return std::nullopt;
  }
  return FromJson(asset->text(), error);
}

std::vector<std::uint8_t> AssetBundleManifest::WriteBundle() const {
  BundleWriter writer;
  // The same name and kind that FromBundle looks up; the two must stay in step.
  writer.Add(std::string(kAssetName), AssetKind::Manifest, ToJson());
  return writer.Write();
}

}  // namespace kst
