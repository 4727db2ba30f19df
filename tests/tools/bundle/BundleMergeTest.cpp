// kestrane-bundle build --merge, run as the real executable: two descriptions writing one folder.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/BundleReader.h"
#include "platform/bundle/FileBytes.h"
#include "support/ProcessRun.h"
#include "support/TempDir.h"

namespace kst {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder with three small asset files and an empty output folder, runs the
// tool there and then reads the manifest back with the platform's own reader.
class BundleMergeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Write("a.txt", "a");
    Write("b.txt", "b");
    Write("c.txt", "c");
    fs::create_directories(out_);
  }

  // The stream is a temporary, so the file is flushed and closed by the end of the statement,
  // before the tool is started on it.
  void Write(const std::string& name, std::string_view text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  // Writes the description beside the asset files it names, then runs the build on it. A repeated
  // description name overwrites the earlier text.
  test::ProcessRun Build(const std::string& description, std::string_view text, bool merge) {
    Write(description, text);
    std::vector<std::string> args{"build"};
    if (merge) args.push_back("--merge");
    args.push_back((dir_ / description).string());
    args.push_back(out_.string());
    return test::ProcessRun::Of(KST_BUNDLE_EXE, args, dir_.path());
  }

  // The bundles the output's manifest lists, in its order. The manifest is itself a bundle, named
  // after the platform in the descriptions.
  std::vector<std::string> Listed() {
    std::vector<std::uint8_t> bytes;
    std::string error;
    // EXPECT is used since ASSERT cannot return from a function that gives a value. The read is
    // limited to 1 << 20 bytes, one mebibyte.
    EXPECT_TRUE(ReadFileBytes(out_ / "Linux", bytes, error, 1 << 20)) << error;
    auto bundle = BundleReader::Read(bytes, "Linux", error);
    auto manifest = AssetBundleManifest::FromBundle(*bundle, error);
    return manifest ? manifest->GetAllAssetBundles() : std::vector<std::string>{};
  }

  // Must stay declared before out_, whose initialiser uses it.
  test::TempDir dir_;
  fs::path out_ = dir_ / "out";
};

// Two bundles where the second depends on the first, so this description can be built alone.
constexpr std::string_view kGlobe = R"({"platform": "Linux", "bundles": [
  {"name": "shared", "assets": [{"file": "a.txt"}]},
  {"name": "matlibrary_x", "dependencies": ["shared"], "assets": [{"file": "b.txt"}]}]})";
// Depends on "shared" without describing it, so it builds only when merged into a folder that
// already lists that bundle.
constexpr std::string_view kRegions = R"({"platform": "Linux", "bundles": [
  {"name": "loader_r", "dependencies": ["shared"], "assets": [{"file": "c.txt"}]}]})";

TEST_F(BundleMergeTest, KeepsWhatAnotherDescriptionBuiltAndMayDependOnIt) {
  ASSERT_EQ(Build("globe.json", kGlobe, false).status, 0);
  auto run = Build("regions.json", kRegions, true);
  ASSERT_EQ(run.status, 0) << run.err;
  // Entries kept from the folder come first and the description's own follow.
  EXPECT_EQ(Listed(), (std::vector<std::string>{"shared", "matlibrary_x", "loader_r"}));
  // Building again replaces the description's own entries and keeps the others once.
  ASSERT_EQ(Build("regions.json", kRegions, true).status, 0);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"shared", "matlibrary_x", "loader_r"}));
  auto verify = test::ProcessRun::Of(KST_BUNDLE_EXE, {"verify", out_.string()}, dir_.path());
  EXPECT_EQ(verify.status, 0) << verify.err;
}

TEST_F(BundleMergeTest, WithoutMergeOnlyTheDescriptionIsListed) {
  ASSERT_EQ(Build("globe.json", kGlobe, false).status, 0);
  auto run = Build("regions.json", kRegions, false);
  EXPECT_EQ(run.status, 1);  // its dependency is not in the description
  // This version has no dependency, so it builds without a merge, and the manifest is written anew
  // with its one bundle.
  ASSERT_EQ(Build("alone.json", R"({"platform": "Linux", "bundles": [
    {"name": "loader_r", "assets": [{"file": "c.txt"}]}]})",
                  false)
                .status,
            0);
  EXPECT_EQ(Listed(), std::vector<std::string>{"loader_r"});
  // The other build's files are left where they are.
  EXPECT_TRUE(fs::exists(out_ / "matlibrary_x"));
}

TEST_F(BundleMergeTest, DropsEntriesWhoseFilesAreGoneOrChanged) {
  ASSERT_EQ(Build("globe.json", kGlobe, false).status, 0);
  // One entry loses its file and the other's file grows by seven bytes, so neither matches what
  // the manifest recorded.
  fs::remove(out_ / "matlibrary_x");
  std::ofstream(out_ / "shared", std::ios::binary | std::ios::app) << "changed";
  // The description must not depend on "shared" here, because that entry is to be dropped.
  auto run = Build("alone.json", R"({"platform": "Linux", "bundles": [
    {"name": "loader_r", "assets": [{"file": "c.txt"}]}]})",
                   true);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Listed(), std::vector<std::string>{"loader_r"});
}

TEST_F(BundleMergeTest, AMergeIntoAFolderWithoutAManifestBuildsPlainly) {
  auto run = Build("alone.json", R"({"platform": "Linux", "bundles": [
    {"name": "loader_r", "assets": [{"file": "c.txt"}]}]})",
                   true);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Listed(), std::vector<std::string>{"loader_r"});
  // A missing folder argument is a usage error with status 2, unlike the status 1 of a refused
  // build.
  auto usage = test::ProcessRun::Of(KST_BUNDLE_EXE, {"build", "--merge", "only-one"}, dir_.path());
  EXPECT_EQ(usage.status, 2);
}

}  // namespace
}  // namespace kst
