/*
 * Checks how assets are made from decoded bundles and what remains of them after unloading. Test
 * bundles are written in memory, read back through Decode and given to AssetBundle::Load, which
 * also makes their scenes known to the engine. The tile bundle's scene needs a mesh from the
 * shared bundle, so some tests depend on which bundles are loaded at that moment. The log is
 * global state that SetUp clears, since several tests judge a result by its error lines.
 */
#include "platform/bundle/AssetBundle.h"

#include <gtest/gtest.h>

#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/AssetBundleRequest.h"
#include "platform/bundle/BundleReader.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/ManifestAsset.h"
#include "platform/bundle/MeshData.h"
#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"
#include "platform/scene/NodeTemplate.h"
#include "platform/scenefile/AssetRegistry.h"
#include "platform/scenefile/ComponentRegistry.h"
#include "platform/scenefile/PlatformTypes.h"

namespace kst {
namespace {

// A 1 × 1 PNG picture.
const std::vector<std::uint8_t> kPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99,
    0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

MeshData Triangle() {
  // Three vertices here against four in the shared bundle's mesh: the vertex count tells the tests
  // which mesh they were given.
  MeshData m;
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  m.triangles = {0, 1, 2};
  return m;
}

std::shared_ptr<const Bundle> Decode(const BundleWriter& writer, const std::string& name) {
  std::string error;
  // Goes through the written form and back, so the tests work on a bundle as it is read and not on
  // the writer's own data.
  auto bundle = BundleReader::Read(writer.Write(1), name, error);
  EXPECT_TRUE(bundle) << error;
  return std::make_shared<const Bundle>(std::move(*bundle));
}

class AssetBundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    // Lines left by an earlier test would spoil the checks for an empty error log.
    Log::Clear();
    // The templates and scenes below name the component type MeshFilter in their JSON, so the
    // types have to be registered before anything is loaded.
    RegisterPlatformTypes(ComponentRegistry::Global(), AssetRegistry::Global());
  }
  // The echo setting is global, so it is switched back on for the tests that follow.
  void TearDown() override { Log::SetEcho(true); }

  // A tile bundle: a template and a mesh of the same name, a picture, and a scene whose terrain
  // uses a mesh of another bundle.
  std::shared_ptr<const Bundle> TileBundle() {
    BundleWriter w;
    // "detail" is only the label by which the template refers to the mesh; its file is "n37e014",
    // a name that the template and the mesh share. Only the kind can tell the two apart.
    w.Add("n37e014", AssetKind::Template, R"({
      "assets": [{"kind": "Mesh", "name": "detail", "file": "n37e014"}],
      "templates": [{"name": "n37e014",
                     "components": [{"type": "MeshFilter", "fields": {"mesh": "detail"}}]}]})");
    w.AddMesh("n37e014", Triangle());
    w.Add("picture", AssetKind::Image, kPng);
    // The file "ground" is not in this bundle. It has to be found in another loaded bundle when
    // the scene is loaded.
    w.Add("LOWRES_Test", AssetKind::Scene, R"({
      "assets": [{"kind": "Mesh", "name": "Ground", "file": "ground"}],
      "nodes": [{"name": "Terrain", "components": [{"type": "MeshFilter", "fields": {"mesh": "Ground"}}]}]})");
    // The bundle's name is also the first part of the paths that its files are read by, as in
    // "tile_n37e014/ground".
    return Decode(w, "tile_n37e014");
  }
  std::shared_ptr<const Bundle> SharedBundle() {
    BundleWriter w;
    MeshData quad;
    quad.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    // Two triangles that share the edge between vertices 1 and 2 and together cover the unit
    // square.
    quad.triangles = {0, 2, 1, 1, 2, 3};
    w.AddMesh("ground", quad);
    return Decode(w, "shared");
  }

  // A fixture member, so it outlives the bundles that a test holds as local variables. Destroying
  // a bundle takes its scenes away from the engine, which must still exist then.
  Engine engine_;
};

TEST_F(AssetBundleTest, MakesEachAssetTypeFromItsKind) {
  auto bundle = AssetBundle::Load(TileBundle());
  auto tpl = std::dynamic_pointer_cast<NodeTemplate>(
      bundle->LoadAsset("n37e014", BundleAssetType::NodeTemplate));
  // Both are needed: the cast gives null for an object of another type, and a template can exist
  // without a root, as it does after a complete unload.
  ASSERT_TRUE(tpl && tpl->root);
  // The template's own mesh comes from the mesh asset of the same name, not from itself.
  EXPECT_EQ(tpl->root->GetComponent<MeshFilter>()->mesh->vertexCount(), 3u);
  // The same name as above with another type gives another object, so name and type together
  // select the asset.
  auto mesh = std::dynamic_pointer_cast<Mesh>(bundle->LoadAsset("n37e014", BundleAssetType::Mesh));
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->vertexCount(), 3u);
  EXPECT_EQ(mesh->name, "n37e014");
  auto texture =
      std::dynamic_pointer_cast<Texture>(bundle->LoadAsset("picture", BundleAssetType::Texture));
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 1);
  EXPECT_TRUE(Log::ErrorLines().empty()) << Log::ErrorLines().front();
}

TEST_F(AssetBundleTest, AMissingOrWronglyTypedAssetGivesNothingAndAnErrorLine) {
  auto bundle = AssetBundle::Load(TileBundle());
  // An unknown name, a picture asked for as a mesh, and a name that exists as template and mesh
  // but not as the type wanted.
  const std::pair<const char*, BundleAssetType> cases[] = {
      {"nothing", BundleAssetType::NodeTemplate},
      {"picture", BundleAssetType::Mesh},
      {"n37e014", BundleAssetType::Texture},
      {"n37e014", BundleAssetType::Manifest},
  };
  for (const auto& [name, type] : cases) {
    // Cleared for each case, so that the count below is exactly the one line which this request
    // logs.
    Log::Clear();
    EXPECT_EQ(bundle->LoadAsset(name, type), nullptr) << name;
    EXPECT_EQ(Log::ErrorLines().size(), 1u) << name;
  }
  auto request = bundle->LoadAssetAsync("nothing", BundleAssetType::Mesh);
  // A failed request is complete at once, without a frame in between, so a caller waiting for it
  // does not wait forever.
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(request->asset(), nullptr);
}

TEST_F(AssetBundleTest, ATemplateAssetWithoutItsTemplateGivesNothing) {
  BundleWriter w;
  // The asset holds templates, but none with the asset's own name "a", so there is none to hand
  // out.
  w.Add("a", AssetKind::Template, R"({"templates": [{"name": "b"}, {"name": "c"}]})");
  // The text stops inside the list and cannot be parsed. This too has to end in a null result.
  w.Add("broken", AssetKind::Template, R"({"templates": [)");
  auto bundle = AssetBundle::Load(Decode(w, "x"));
  EXPECT_EQ(bundle->LoadAsset("a", BundleAssetType::NodeTemplate), nullptr);
  EXPECT_EQ(bundle->LoadAsset("broken", BundleAssetType::NodeTemplate), nullptr);
  EXPECT_FALSE(Log::ErrorLines().empty());
}

TEST_F(AssetBundleTest, ScenesLoadByNameWithFilesFromOtherLoadedBundles) {
  auto shared = AssetBundle::Load(SharedBundle());
  auto tile = AssetBundle::Load(TileBundle());
  EXPECT_EQ(tile->GetAllScenePaths(), std::vector<std::string>{"LOWRES_Test"});
  // Loading the bundle was enough to make the scene known; no asset had to be asked for first.
  ASSERT_TRUE(engine_.HasScene("LOWRES_Test"));
  ASSERT_TRUE(engine_.LoadScene("LOWRES_Test"));
  Node* terrain = engine_.Find("Terrain");
  ASSERT_NE(terrain, nullptr);
  // Four vertices mean the quad from the shared bundle; the tile's own mesh has three.
  EXPECT_EQ(terrain->GetComponent<MeshFilter>()->mesh->vertexCount(), 4u);
  // The path starts with the name of the tile bundle although the contents come from the shared
  // one, so the search goes on to the other loaded bundles.
  EXPECT_TRUE(tile->ReadFile("tile_n37e014/ground").has_value());

  // Without the other bundle, the scene still loads; its mesh is missing (logged).
  shared->Unload(false);
  EXPECT_FALSE(tile->ReadFile("tile_n37e014/ground").has_value());
  // Drops earlier lines, so the error found below must come from this second load.
  Log::Clear();
  ASSERT_TRUE(engine_.LoadScene("LOWRES_Test"));
  EXPECT_NE(engine_.Find("Terrain"), nullptr);
  EXPECT_FALSE(Log::ErrorLines().empty());
}

TEST_F(AssetBundleTest, UnloadingTakesTheScenesAwayAndOnlyTheCompleteFormTheObjects) {
  auto keep = AssetBundle::Load(TileBundle());
  auto mesh = std::dynamic_pointer_cast<Mesh>(keep->LoadAsset("n37e014", BundleAssetType::Mesh));
  auto texture =
      std::dynamic_pointer_cast<Texture>(keep->LoadAsset("picture", BundleAssetType::Texture));
  // Mesh and texture, the two objects asked for so far; the scene does not count as one.
  EXPECT_EQ(keep->loadedObjectCount(), 2u);
  keep->Unload(false);
  EXPECT_FALSE(keep->isLoaded());
  EXPECT_FALSE(engine_.HasScene("LOWRES_Test"));
  // After an unload with false, objects already handed out keep their contents. Only new requests
  // fail, as the null result below shows.
  EXPECT_EQ(mesh->vertexCount(), 3u);
  EXPECT_EQ(texture->width(), 1);
  EXPECT_EQ(keep->LoadAsset("n37e014", BundleAssetType::Mesh), nullptr);

  auto destroy = AssetBundle::Load(TileBundle());
  auto tpl = std::dynamic_pointer_cast<NodeTemplate>(
      destroy->LoadAsset("n37e014", BundleAssetType::NodeTemplate));
  mesh = std::dynamic_pointer_cast<Mesh>(destroy->LoadAsset("n37e014", BundleAssetType::Mesh));
  texture =
      std::dynamic_pointer_cast<Texture>(destroy->LoadAsset("picture", BundleAssetType::Texture));
  // Fetched before the unload, because the template's root is null afterwards and could no longer
  // lead to the mesh.
  std::shared_ptr<Mesh> templateMesh = tpl->root->GetComponent<MeshFilter>()->mesh;
  // With true the objects are emptied in place. The shared pointers held here stay valid, but they
  // now point to a mesh without vertices and a texture of width 0. This reaches the mesh inside
  // the template as well.
  destroy->Unload(true);
  EXPECT_EQ(tpl->root, nullptr);
  EXPECT_EQ(mesh->vertexCount(), 0u);
  EXPECT_EQ(templateMesh->vertexCount(), 0u);
  EXPECT_EQ(texture->width(), 0);
}

TEST_F(AssetBundleTest, ASceneNameStaysWithTheBundleThatRegisteredItLast) {
  auto first = AssetBundle::Load(TileBundle());
  auto second = AssetBundle::Load(TileBundle());
  first.reset();  // destroying unloads, but the name belongs to the second bundle now
  EXPECT_TRUE(engine_.HasScene("LOWRES_Test"));
  // The second bundle owns the name, so its unload does remove the scene. Together with the check
  // above, this shows that a bundle withdraws only the names it still owns.
  second->Unload(false);
  EXPECT_FALSE(engine_.HasScene("LOWRES_Test"));
}

TEST_F(AssetBundleTest, TheManifestAssetOfAManifestBundle) {
  AssetBundleManifest manifest;
  // The hash has the 32 hexadecimal characters that reading a manifest demands; its value plays no
  // part in the test.
  manifest.Add({"shared", "", "e3b0c44298fc1c149afbf4c8996fb924", {}});
  std::string error;
  auto decoded = BundleReader::Read(manifest.WriteBundle(), "Linux", error);
  ASSERT_TRUE(decoded);
  auto bundle = AssetBundle::Load(std::make_shared<const Bundle>(std::move(*decoded)));
  // The manifest sits in the bundle under a fixed name, so the constant is used here and not the
  // bundle's name.
  auto asset = std::dynamic_pointer_cast<ManifestAsset>(
      bundle->LoadAsset(AssetBundleManifest::kAssetName, BundleAssetType::Manifest));
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->manifest.GetAllAssetBundles(), std::vector<std::string>{"shared"});
}

// A manifest kept from the check on arrival is what the asset is made of: the contents are not
// read a second time.
TEST_F(AssetBundleTest, AKeptManifestIsTheManifestAsset) {
  AssetBundleManifest inside;
  inside.Add({"shared", "", "e3b0c44298fc1c149afbf4c8996fb924", {}});
  std::string error;
  auto decoded = BundleReader::Read(inside.WriteBundle(), "Linux", error);
  ASSERT_TRUE(decoded);
  auto bundle = AssetBundle::Load(std::make_shared<const Bundle>(std::move(*decoded)));
  // Lists another bundle than the written manifest, so the result shows which source was used:
  // "kept" for this one, "shared" for the bundle's contents.
  AssetBundleManifest kept;
  kept.Add({"kept", "", "e3b0c44298fc1c149afbf4c8996fb924", {}});
  bundle->KeepManifest(std::move(kept));
  // Loaded twice, because the first load must not use up the kept manifest and leave the second to
  // fall back on the contents.
  for (int load = 0; load < 2; ++load) {
    auto asset = std::dynamic_pointer_cast<ManifestAsset>(
        bundle->LoadAsset(AssetBundleManifest::kAssetName, BundleAssetType::Manifest));
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->manifest.GetAllAssetBundles(), std::vector<std::string>{"kept"});
  }
}

}  // namespace
}  // namespace kst
