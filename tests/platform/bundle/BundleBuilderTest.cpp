/*
 * Writes small asset sources into a temporary directory, builds them with BundleBuilder and
 * inspects the resulting output directory. The success path reads the manifest bundle first, then
 * a content bundle whose hash the manifest lists, and finally lets BundleVerifier judge the whole
 * directory. The fixture's BuildFrom turns a JSON description into an error text, so the tests
 * compare that text instead of handling the builder's result. A damage test alters the output
 * after a good build, and a table of faulty descriptions pins the reason given for each refusal.
 */
#include "platform/bundle/BundleBuilder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/BundleReader.h"
#include "platform/bundle/BundleVerifier.h"
#include "platform/bundle/ContentHash.h"
#include "platform/bundle/FileBytes.h"
#include "platform/bundle/MeshData.h"
#include "support/TempDir.h"

namespace kst {
namespace {

namespace fs = std::filesystem;

// Creates the parent directories first because opening an output stream does not. The stream is a
// temporary that is destroyed at the end of the statement, so the file is flushed and closed
// before a caller reads it.
void WriteText(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Uses EXPECT because the ASSERT macros cannot be used in a function that returns a value. A
// failed read is therefore recorded and the test goes on with whatever bytes were delivered.
std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(ReadFileBytes(path, bytes, error, 1 << 30)) << error;
  return bytes;
}

// The dependencies form a chain from loader_test through textures.hd to shared, which lets a test
// tell direct from transitive ones. A variant is joined to the name with a dot, so others refer to
// "textures.hd". Assets without "name" take the file name without its extension, and n37e014 is
// used twice under different kinds.
constexpr std::string_view kSource = R"({
  "platform": "Linux",
  "bundles": [
    {"name": "shared", "assets": [
      {"file": "img/legend.png"},
      {"file": "notes.txt", "name": "Notes"}]},
    {"name": "textures", "variant": "hd", "dependencies": ["shared"], "assets": [
      {"file": "img/legend.png", "name": "MatLibrary_HD"}]},
    {"name": "loader_test", "dependencies": ["textures.hd"], "assets": [
      {"file": "scenes/LOWRES_Test.json", "kind": "scene"},
      {"file": "tpl.json", "kind": "template", "name": "n37e014"},
      {"file": "meshes/n37e014.json", "kind": "mesh", "name": "n37e014"}]}
  ]
})";

class BundleBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The PNG signature followed by filler is enough here: the builder accepts the image although
    // it could not be decoded.
    WriteText(src_ / "img/legend.png", std::string("\x89PNG\r\n\x1a\n", 8) + "rest of a picture");
    WriteText(src_ / "notes.txt", "notes\n");
    WriteText(src_ / "scenes/LOWRES_Test.json", R"({"nodes": [{"name": "Camera"}]})");
    WriteText(src_ / "tpl.json", R"({"nodes": []})");
    // Nine coordinates make three vertices and six uv numbers make three pairs, so the indices 0,
    // 1 and 2 are all in range.
    WriteText(
        src_ / "meshes/n37e014.json",
        R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "uv": [0,0, 1,0, 0,1], "triangles": [0,1,2]})");
  }

  // Builds a description text; returns the error text (empty on success).
  std::string BuildFrom(std::string_view source) {
    // Each call overwrites the same source.json, so a test can build several descriptions in turn
    // into the same output directory.
    WriteText(src_ / "source.json", source);
    std::string error;
    auto result = BundleBuilder::Build(src_ / "source.json", out_, error);
    // A result must be present exactly when the error is empty. This is what lets callers rely on
    // the returned text alone.
    EXPECT_EQ(result.has_value(), error.empty());
    return error;
  }

  // dir_ must stay declared before src_ and out_, whose initializers use it. The last component of
  // out_ matches the platform in kSource, which is also the file name of the manifest bundle.
  test::TempDir dir_;
  fs::path src_ = dir_ / "src";
  fs::path out_ = dir_ / "out" / "Linux";
};

TEST_F(BundleBuilderTest, BuildsBundlesAndAManifestThatVerifies) {
  ASSERT_EQ(BuildFrom(kSource), "");
  // One file per described bundle, plus the manifest bundle named after the platform.
  for (const char* file : {"shared", "textures.hd", "loader_test", "Linux"}) {
    EXPECT_TRUE(fs::is_regular_file(out_ / file)) << file;
  }
  std::string error;
  auto manifestFile = ReadAll(out_ / "Linux");
  auto manifestBundle = BundleReader::Read(manifestFile, "Linux", error);
  ASSERT_TRUE(manifestBundle) << error;
  auto manifest = AssetBundleManifest::FromBundle(*manifestBundle, error);
  ASSERT_TRUE(manifest) << error;
  EXPECT_EQ(manifest->GetAllAssetBundles(),
            (std::vector<std::string>{"shared", "textures.hd", "loader_test"}));
  EXPECT_EQ(manifest->GetAllAssetBundlesWithVariant(), std::vector<std::string>{"textures.hd"});
  // loader_test lists only textures.hd itself; shared is reached through it, so the result is the
  // transitive set.
  EXPECT_EQ(manifest->GetAllDependencies("loader_test"),
            (std::vector<std::string>{"shared", "textures.hd"}));
  auto regionFile = ReadAll(out_ / "loader_test");
  // The manifest hash covers the complete bundle file as it lies on disk, not the unpacked
  // payload.
  EXPECT_EQ(manifest->GetAssetBundleHash("loader_test"), ContentHash::Of(regionFile));

  auto region = BundleReader::Read(regionFile, "loader_test", error);
  ASSERT_TRUE(region) << error;
  EXPECT_EQ(region->AllScenePaths(), std::vector<std::string>{"LOWRES_Test"});
  // The kind is needed in the lookup because a template in this bundle has the same name.
  auto mesh = MeshData::Decode(region->Find("n37e014", AssetKind::Mesh)->bytes, error);
  ASSERT_TRUE(mesh) << error;
  EXPECT_EQ(mesh->triangles, (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_EQ(mesh->uv.size(), 3u);
  EXPECT_EQ(region->Find("n37e014", AssetKind::Template)->text(), R"({"nodes": []})");

  auto report = BundleVerifier::Verify(out_);
  // The streamed operand is evaluated only when the expectation fails, so front() is not called on
  // the empty problem list of a good report.
  EXPECT_TRUE(report.ok()) << report.problems.front();
  EXPECT_EQ(report.platform, "Linux");
  // The manifest bundle is not counted, which leaves three of the four files.
  EXPECT_EQ(report.bundlesChecked, 3u);

  // The same sources build the same bytes.
  ASSERT_EQ(BuildFrom(kSource), "");
  EXPECT_EQ(ReadAll(out_ / "loader_test"), regionFile);
}

TEST_F(BundleBuilderTest, VerifyFindsChangedAndMissingBundles) {
  ASSERT_EQ(BuildFrom(kSource), "");
  auto shared = ReadAll(out_ / "shared");
  // Flipping one bit keeps the file length, so the hash is what has to reveal the change.
  shared.back() ^= 1;
  std::string error;
  ASSERT_TRUE(WriteFileBytes(out_ / "shared", shared, error));
  fs::remove(out_ / "textures.hd");
  auto report = BundleVerifier::Verify(out_, "Linux");
  // Checking goes on after the first problem, and loader_test is not blamed for its missing
  // dependency. The ASSERT also guards the indexing below.
  ASSERT_EQ(report.problems.size(), 2u);
  EXPECT_TRUE(report.problems[0].starts_with("shared: content hash ")) << report.problems[0];
  EXPECT_TRUE(report.problems[1].starts_with("textures.hd: cannot open")) << report.problems[1];

  auto none = BundleVerifier::Verify(dir_ / "src");
  ASSERT_EQ(none.problems.size(), 1u);
  EXPECT_TRUE(none.problems[0].ends_with("holds no manifest bundle"));
}

TEST_F(BundleBuilderTest, BadSourcesAreRefusedWithTheirReason) {
  struct Case {
    std::string source;
    const char* error;
  };
  // Wraps asset text in an otherwise valid description with one bundle named b, so the asset is
  // the only thing that can be refused. The text may hold several entries separated by commas, as
  // the duplicate case does.
  auto one = [](std::string_view asset) {
    return std::string(R"({"platform": "Linux", "bundles": [{"name": "b", "assets": [)") +
           std::string(asset) + "]}]}";
  };
  WriteText(src_ / "broken.json", "{ not json");
  // The extension promises a PNG while the content starts differently, so the refusal must come
  // from the bytes.
  WriteText(src_ / "fake.png", "GIF89a...");
  // Three coordinates make a single vertex, so 0 is the only valid index and the 1 in the triangle
  // names nothing.
  WriteText(src_ / "bad.json", R"({"vertices": [0,0,0], "triangles": [0,0,1]})");
  // The cases go from the description as a whole to bundle names and dependencies and then to
  // single assets. A bundle called Linux counts as a duplicate because the manifest bundle already
  // takes the platform's name.
  const Case cases[] = {
      {"[]", "not a JSON object"},
      {R"({"bundles": []})", "the description needs a usable \"platform\""},
      {R"({"platform": "../x", "bundles": []})", "the description needs a usable \"platform\""},
      {R"({"platform": "Linux"})", "the description has no \"bundles\" list"},
      {R"({"platform": "Linux", "bundles": [{"name": "a/b", "assets": []}]})",
       "unusable bundle name \"a/b\""},
      {R"({"platform": "Linux", "bundles": [{"name": "t.x", "variant": "hd", "assets": []}]})",
       "unusable bundle name \"t.x.hd\""},
      {R"({"platform": "Linux", "bundles": [{"name": "a", "assets": []}, {"name": "a", "assets": []}]})",
       "bundle name a used twice"},
      {R"({"platform": "Linux", "bundles": [{"name": "Linux", "assets": []}]})",
       "bundle name Linux used twice"},
      {R"({"platform": "Linux", "bundles": [{"name": "a", "dependencies": ["zz"], "assets": []}]})",
       "bundle a: dependency zz is not another bundle"},
      {R"({"platform": "Linux", "compressionLevel": 99, "bundles": []})",
       "\"compressionLevel\" must be"},
      {one(R"({"file": "broken.json", "kind": "scene"})"), "bundle b: broken.json: not valid JSON"},
      {one(R"({"file": "fake.png"})"), "bundle b: fake.png: neither PNG nor JPEG"},
      {one(R"({"file": "bad.json", "kind": "mesh"})"),
       "bundle b: bad.json: \"triangles\" holds an index that names no vertex"},
      {one(R"({"file": "notes.txt", "kind": "sound"})"),
       "bundle b: notes.txt: unknown kind \"sound\""},
      {one(R"({"file": "notes.dat"})"), "bundle b: notes.dat: no \"kind\" and none follows"},
      {one(R"({"file": "notes.txt", "kind": "manifest"})"),
       "bundle b: notes.txt: the manifest kind is reserved"},
      {one(R"({"file": "absent.txt"})"), "bundle b: cannot open"},
      {one(R"({"file": "notes.txt"}, {"file": "notes.txt"})"),
       "bundle b: notes.txt: bundle b already has a text named notes"},
  };
  for (const auto& c : cases) {
    std::string error = BuildFrom(c.source);
    // Searches for the reason anywhere in the message, so a case need not spell out any text
    // around it.
    EXPECT_TRUE(error.find(c.error) != std::string::npos) << c.source << "\n-> " << error;
  }
}

}  // namespace
}  // namespace kst
