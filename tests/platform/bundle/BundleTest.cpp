/*
 * Checks the in-memory round trip from BundleWriter to BundleReader: assets are added, written to
 * bytes and read back under a bundle name that the caller supplies. The tests then look assets up
 * by name, with or without a kind, and compare the bytes. They also pin what callers build on,
 * namely repeatable output, case-insensitive lookup and a Bundle that owns its data. Names the
 * writer cannot accept end the process and are covered by death tests.
 */
#include <gtest/gtest.h>

#include "platform/bundle/BundleReader.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/MeshData.h"

namespace kst {
namespace {

constexpr std::string_view kScene = R"({"nodes": [{"name": "Camera"}]})";
constexpr std::string_view kTemplate = R"({"nodes": [{"name": "n37e014"}]})";

MeshData Triangle() {
  MeshData m;
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  m.uv = {{0, 0}, {1, 0}, {0, 1}};
  m.triangles = {0, 1, 2};
  return m;
}

// The PNG signature and the start of the first chunk, 16 bytes in all. The zero bytes among them
// would expose any handling as a C string.
std::vector<std::uint8_t> Png() {
  return {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
}

std::vector<std::uint8_t> AllKinds() {
  BundleWriter w;
  w.Add("LOWRES_Sizilien", AssetKind::Scene, kScene);
  w.Add("n37e014", AssetKind::Template, kTemplate);
  w.AddMesh("n37e014", Triangle());  // same name, other kind
  w.Add("Legend", AssetKind::Image, Png());
  w.Add("notes.txt", AssetKind::Text, "plain text\n");
  w.Add("settings", AssetKind::Json, R"({"a": 1})");
  w.Add("AssetBundleManifest", AssetKind::Manifest, R"({"format": "x"})");
  // An asset without content is legal and must stay distinguishable from a missing one.
  w.Add("empty", AssetKind::Text, "");
  return w.Write();
}

TEST(Bundle, RoundTripKeepsEveryKindNameAndByte) {
  auto bytes = AllKinds();
  std::string error;
  auto bundle = BundleReader::Read(bytes, "loader_sizilien", error);
  ASSERT_TRUE(bundle) << error;
  EXPECT_EQ(bundle->name(), "loader_sizilien");
  // Names come back in the order they were added, and one shared by two kinds is listed twice.
  EXPECT_EQ(bundle->AllAssetNames(),
            (std::vector<std::string>{"LOWRES_Sizilien", "n37e014", "n37e014", "Legend",
                                      "notes.txt", "settings", "AssetBundleManifest", "empty"}));
  EXPECT_EQ(bundle->AllScenePaths(), std::vector<std::string>{"LOWRES_Sizilien"});

  EXPECT_EQ(bundle->Find("LOWRES_Sizilien")->text(), kScene);
  // Without a kind the shared name yields the template; the mesh is reached only by naming its
  // kind.
  EXPECT_EQ(bundle->Find("n37e014")->kind, AssetKind::Template);
  const BundleAsset* mesh = bundle->Find("n37e014", AssetKind::Mesh);
  ASSERT_NE(mesh, nullptr);
  auto decoded = MeshData::Decode(mesh->bytes, error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_EQ(*decoded, Triangle());
  auto png = Png();
  EXPECT_TRUE(std::equal(png.begin(), png.end(), bundle->Find("Legend")->bytes.begin()));
  // The comparison above covers only as many bytes as png holds, so the size check is what catches
  // extra bytes.
  EXPECT_EQ(bundle->Find("Legend")->bytes.size(), png.size());
  EXPECT_EQ(bundle->Find("notes.txt", AssetKind::Text)->text(), "plain text\n");
  EXPECT_EQ(bundle->Find("settings")->kind, AssetKind::Json);
  EXPECT_EQ(bundle->Find("AssetBundleManifest")->kind, AssetKind::Manifest);
  EXPECT_TRUE(bundle->Find("empty")->bytes.empty());
  EXPECT_EQ(bundle->Find("missing"), nullptr);
  EXPECT_EQ(bundle->Find("Legend", AssetKind::Mesh), nullptr);
}

TEST(Bundle, WritingIsDeterministic) {
  // Builds the bundle twice from scratch. Content hashes are taken over bundle bytes, so differing
  // output would change the hash of unchanged assets.
  EXPECT_EQ(AllKinds(), AllKinds());
}

TEST(Bundle, FindIgnoresCaseOnlyWhenUnambiguous) {
  BundleWriter w;
  w.Add("MatLibrary_Earth4K", AssetKind::Template, "{}");
  w.Add("Tile", AssetKind::Template, "{}");
  w.Add("TILE", AssetKind::Template, "{}");
  auto bytes = w.Write();
  std::string error;
  auto bundle = BundleReader::Read(bytes, "matlibrary_earth4k", error);
  ASSERT_TRUE(bundle) << error;
  EXPECT_EQ(bundle->Find("matlibrary_earth4k")->name, "MatLibrary_Earth4K");
  // An exact match wins even though another name differs only in case. "tile" matches neither
  // exactly and both loosely, so the lookup gives nullptr instead of picking one.
  EXPECT_EQ(bundle->Find("TILE")->name, "TILE");
  EXPECT_EQ(bundle->Find("tile"), nullptr);
}

TEST(Bundle, MovingKeepsAssetBytesValid) {
  auto bytes = AllKinds();
  std::string error;
  auto bundle = BundleReader::Read(bytes, "b", error);
  ASSERT_TRUE(bundle);
  // The assets' bytes must still be valid in the new object after the move.
  Bundle moved = std::move(*bundle);
  bytes.assign(bytes.size(), 0);  // the reader's input is not referenced
  EXPECT_EQ(moved.Find("LOWRES_Sizilien")->text(), kScene);
}

TEST(Bundle, EmptyBundleRoundTrips) {
  // No assets at all is a valid bundle, unlike an empty payload, which lacks even the index.
  auto bytes = BundleWriter().Write();
  std::string error;
  auto bundle = BundleReader::Read(bytes, "nothing", error);
  ASSERT_TRUE(bundle) << error;
  EXPECT_TRUE(bundle->assets().empty());
}

TEST(BundleDeathTest, WriterRefusesBadNamesAndDuplicates) {
  BundleWriter w;
  // EXPECT_DEATH runs its statement in a child process, so w is unchanged here afterwards.
  EXPECT_DEATH(w.Add("", AssetKind::Text, "x"), "BundleWriter::Add: invalid asset name");
  // The explicit length keeps the NUL inside the name; without it the string would end after the
  // first letter.
  EXPECT_DEATH(w.Add(std::string("a\0b", 3), AssetKind::Text, "x"),
               "BundleWriter::Add: invalid asset name");
  // Added outside a death test so that the name really is present in this process when the
  // duplicate is tried.
  w.Add("a", AssetKind::Text, "x");
  EXPECT_DEATH(w.Add("a", AssetKind::Text, "y"), "BundleWriter::Add: asset added twice");
}

}  // namespace
}  // namespace kst
