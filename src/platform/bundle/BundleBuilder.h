#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kst {

// Builds the bundles of a content build from a source description (a JSON file, format in
// docs/bundle-format.md): each bundle from its asset files, then the manifest bundle named after
// the description's platform, listing every bundle with its content hash, dependencies and
// variant. Asset files are checked on the way in (JSON kinds must parse, images must be PNG or
// JPEG, meshes must decode), so a bad source stops the build instead of shipping.
class BundleBuilder {
 public:
  struct Result {
    std::string platform;
    // Every file written, the manifest bundle last.
    std::vector<std::filesystem::path> written;
  };

  struct Options {
    // Keep what an earlier build of another description put into outDir: the manifest bundle
    // already there lists those bundles, and every one whose file is still present with its
    // listed hash stays listed (ahead of this description's bundles, in its order). This
    // description's bundles may depend on them. Several descriptions can so write one folder.
    bool merge = false;
  };

  // Writes the bundles into outDir (created when missing). Nothing and an error text when the
  // description or one of its files is unusable.
  static std::optional<Result> Build(const std::filesystem::path& source,
                                     const std::filesystem::path& outDir, std::string& error);
  static std::optional<Result> Build(const std::filesystem::path& source,
                                     const std::filesystem::path& outDir, const Options& options,
                                     std::string& error);
};

}  // namespace kst
