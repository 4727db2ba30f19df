#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kst {

// Checks a content folder (one platform folder of the content server): the manifest bundle
// decodes, and every bundle it lists is present, decodes, has the listed content hash and
// depends only on listed bundles.
class BundleVerifier {
 public:
  struct Report {
    std::string platform;       // the manifest bundle's name
    size_t bundlesChecked = 0;  // bundles listed in the manifest
    std::vector<std::string> problems;
    bool ok() const { return problems.empty(); }
  };

  // platform names the manifest bundle; when empty, the folder must hold exactly one bundle
  // with a manifest asset.
  static Report Verify(const std::filesystem::path& contentDir, std::string_view platform = {});
};

}  // namespace kst
