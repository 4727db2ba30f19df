/*
 * Checks a content folder against its manifest bundle and gathers what is wrong in a report.
 * Verify first settles which file is the manifest, given by platform name or found by
 * FindManifestBundle, and reads it through ReadManifest. Without a readable manifest it stops
 * there, as there is nothing to compare with. After that a problem with one bundle does not end
 * the run: the entries are gone through in turn, and each can add lines for dependencies, file,
 * hash or contents.
 */
#include "platform/bundle/BundleVerifier.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/BundleName.h"
#include "platform/bundle/BundleReader.h"
#include "platform/bundle/ContentHash.h"
#include "platform/bundle/FileBytes.h"

namespace kst {
namespace fs = std::filesystem;
namespace {

// One GiB of payload plus 16 MiB of headroom for a file that did not compress.
constexpr std::uint64_t kMaxFileBytes = BundleReader::kDefaultMaxPayloadBytes + (1u << 24);

// Fails alike for an unreadable file, for one that is no bundle and for a bundle without a usable
// manifest; error tells which.
std::optional<AssetBundleManifest> ReadManifest(const fs::path& file, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!ReadFileBytes(file, bytes, error, kMaxFileBytes)) return std::nullopt;
  auto bundle = BundleReader::Read(bytes, file.filename().string(), error);
  if (!bundle) return std::nullopt;
  return AssetBundleManifest::FromBundle(*bundle, error);
}

// The one bundle in dir that holds a manifest asset.
std::optional<std::string> FindManifestBundle(const fs::path& dir,
                                              std::vector<std::string>& problems) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(dir, ec)) {
    std::string name = item.path().filename().string();
    if (!item.is_regular_file(ec) || !IsSafeBundleName(name)) continue;
    // Most bundles in a folder are no manifest, so failing to read one here is expected and its
    // reason is dropped. Each candidate is read and decoded in full, which makes passing the
    // platform cheaper.
    std::string ignored;
    if (ReadManifest(item.path(), ignored)) found.push_back(name);
  }
  if (ec) problems.push_back(fmt::format("cannot list {}: {}", dir.string(), ec.message()));
  // Directory order is unspecified; sorting keeps the message about several manifests the same
  // from run to run.
  std::sort(found.begin(), found.end());
  if (found.size() == 1) return found.front();
  if (found.empty()) {
    problems.push_back(fmt::format("{} holds no manifest bundle", dir.string()));
  } else {
    std::string list;
    for (const auto& f : found) list += (list.empty() ? "" : ", ") + f;
    problems.push_back(fmt::format("several manifest bundles ({}); name the platform", list));
  }
  return std::nullopt;
}

}  // namespace

BundleVerifier::Report BundleVerifier::Verify(const fs::path& contentDir,
                                              std::string_view platform) {
  Report report;
  if (platform.empty()) {
    auto found = FindManifestBundle(contentDir, report.problems);
    if (!found) return report;
    report.platform = *found;
  } else {
    report.platform = std::string(platform);
  }
  std::string error;
  // The name is checked before it is joined to the folder. An unsafe one leaves error empty, which
  // the message below turns into "unusable name".
  auto manifest = IsSafeBundleName(report.platform)
                      ? ReadManifest(contentDir / report.platform, error)
                      : std::nullopt;
  if (!manifest) {
    report.problems.push_back(
        fmt::format("manifest {}: {}", report.platform, error.empty() ? "unusable name" : error));
    return report;
  }
  for (const auto& entry : manifest->entries()) {
    ++report.bundlesChecked;
    // Looks at the manifest alone, so missing dependencies are reported even when the bundle's own
    // file cannot be read.
    for (const auto& dep : entry.dependencies) {
      if (!manifest->Find(dep)) {
        report.problems.push_back(
            fmt::format("{}: depends on {}, which is not listed", entry.name, dep));
      }
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(contentDir / entry.name, bytes, error, kMaxFileBytes)) {
      report.problems.push_back(fmt::format("{}: {}", entry.name, error));
      continue;
    }
    std::string actual = ContentHash::Of(bytes);
    // A differing hash already proves that this is not the listed file, so it is not decoded as
    // well.
    if (actual != entry.hash) {
      report.problems.push_back(fmt::format("{}: content hash {} differs from the manifest's {}",
                                            entry.name, actual, entry.hash));
      continue;
    }
    // A matching hash shows that the file is the one listed, not that it can be loaded, so it is
    // decoded too. The reader's error already starts with the bundle's name.
    if (!BundleReader::Read(bytes, entry.name, error)) report.problems.push_back(error);
  }
  return report;
}

}  // namespace kst
