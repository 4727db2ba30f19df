// kestrane-bundle: builds, lists and verifies content bundles.
//
//   kestrane-bundle build [--merge] SOURCE.json OUT_DIR
//       bundles and manifest bundle from a source description; with --merge the bundles that
//       other descriptions built into OUT_DIR stay listed in the manifest
//   kestrane-bundle list BUNDLE
//       the assets of one bundle: name, kind, size
//   kestrane-bundle verify CONTENT_DIR [PLATFORM]
//       every manifest hash matches its bundle
//
// Exit status: 0 on success, 1 when the input is bad or verification finds a problem, 2 on a
// usage error.

#include <fmt/format.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string_view>

#include "platform/bundle/BundleBuilder.h"
#include "platform/bundle/BundleReader.h"
#include "platform/bundle/BundleVerifier.h"
#include "platform/bundle/ContentHash.h"
#include "platform/bundle/FileBytes.h"
#include "platform/core/Log.h"

namespace kst {
namespace {

using Args = std::span<char* const>;

int Usage();

int Build(Args args) {
  BundleBuilder::Options options;
  if (std::string_view(args[0]) == "--merge") {
    options.merge = true;
    args = args.subspan(1);
  }
  if (args.size() != 2) return Usage();
  std::string error;
  auto result = BundleBuilder::Build(args[0], args[1], options, error);
  if (!result) {
    fmt::print(stderr, "kestrane-bundle build: {}\n", error);
    return 1;
  }
  for (const auto& path : result->written) fmt::print("wrote {}\n", path.string());
  return 0;
}

int List(Args args) {
  std::filesystem::path path(args[0]);
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!ReadFileBytes(path, bytes, error, BundleReader::kDefaultMaxPayloadBytes)) {
    fmt::print(stderr, "kestrane-bundle list: {}\n", error);
    return 1;
  }
  auto bundle = BundleReader::Read(bytes, path.filename().string(), error);
  if (!bundle) {
    fmt::print(stderr, "kestrane-bundle list: {}\n", error);
    return 1;
  }
  fmt::print("bundle {}: {} assets, {} bytes, content hash {}\n", bundle->name(),
             bundle->assets().size(), bytes.size(), ContentHash::Of(bytes));
  for (const auto& asset : bundle->assets()) {
    fmt::print("{}\t{}\t{}\n", asset.name, AssetKindName(asset.kind), asset.bytes.size());
  }
  return 0;
}

int Verify(Args args) {
  auto report = BundleVerifier::Verify(args[0], args.size() > 1 ? args[1] : "");
  for (const auto& problem : report.problems) fmt::print(stderr, "problem: {}\n", problem);
  fmt::print("{}: {} bundles listed, {} problems\n",
             report.platform.empty() ? "?" : report.platform, report.bundlesChecked,
             report.problems.size());
  return report.ok() ? 0 : 1;
}

struct Command {
  std::string_view name;
  size_t minArgs, maxArgs;
  std::string_view usage;
  int (*run)(Args);
};

constexpr std::array kCommands = {
    Command{"build", 2, 3, "build [--merge] SOURCE.json OUT_DIR", &Build},
    Command{"list", 1, 1, "list BUNDLE", &List},
    Command{"verify", 1, 2, "verify CONTENT_DIR [PLATFORM]", &Verify},
};

int Usage() {
  fmt::print(stderr, "usage:\n");
  for (const auto& c : kCommands) fmt::print(stderr, "  kestrane-bundle {}\n", c.usage);
  return 2;
}

}  // namespace
}  // namespace kst

int main(int argc, char** argv) {
  kst::Log::SetEcho(true);
  if (argc < 2) return kst::Usage();
  std::string_view name = argv[1];
  kst::Args rest(argv + 2, static_cast<size_t>(argc - 2));
  for (const auto& c : kst::kCommands) {
    if (c.name != name) continue;
    if (rest.size() < c.minArgs || rest.size() > c.maxArgs) return kst::Usage();
    return c.run(rest);
  }
  return kst::Usage();
}
