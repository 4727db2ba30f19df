/*
 * Loads small JSON scenes through SceneFileLoader and checks the render objects that reach the
 * components: textures, materials, meshes and a slider. Data goes from the "assets" table, by
 * name, into materials and then into the fields of components, so the checks find a node in the
 * engine and follow its components back to the assets. The first test covers good descriptions,
 * the second bad ones, the third meshes read from files on disk. The registries and the log are
 * global and outlive a single test, which is why the setup fills the registries and empties the
 * log before each one.
 */
#include "platform/scenefile/RenderAssetReaders.h"

#include <gtest/gtest.h>

#include "platform/bundle/MeshData.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"
#include "platform/scenefile/AssetRegistry.h"
#include "platform/scenefile/ComponentRegistry.h"
#include "platform/scenefile/PlatformTypes.h"
#include "platform/scenefile/SceneFileLoader.h"
#include "platform/ui/Slider.h"
#include "support/TempDir.h"

#include <fstream>

namespace kst {
namespace {

// Holds what the tests share. They build the loader without options, so it works with the global
// registries filled in SetUp, and the loaded nodes are then looked up through the engine member.
class RenderAssetReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without these registrations the loader would not know kinds such as "Mesh" or types such as
    // "MeshFilter".
    RegisterPlatformTypes(ComponentRegistry::Global(), AssetRegistry::Global());
    Log::SetEcho(false);
    // Error lines left by an earlier test would otherwise show up in the searches through
    // Log::ErrorLines.
    Log::Clear();
  }
  Engine engine;
};

TEST_F(RenderAssetReadersTest, MaterialsTexturesMeshesAndWidgetsFromAScene) {
  const char* text = R"({
    "assets": [
      {"kind": "Texture", "name": "grey", "color": [0.5, 0.5, 0.5], "size": [2, 2]},
      {"kind": "Texture", "name": "half", "color": [1, 0, 0], "wrapMode": "Clamp"},
      {"kind": "Material", "name": "surface", "shader": "Globe",
       "textures": {"_MainTex": "grey", "_BumpMap": "half"}, "floats": {"_Glossiness": 0.2},
       "colors": {"_SpecColor": [1, 1, 1, 0.5]}},
      {"kind": "Mesh", "name": "ball", "primitive": "sphere", "radius": 40, "hemispheres": true}
    ],
    "nodes": [
      {"name": "globe", "components": [
        {"type": "MeshFilter", "fields": {"mesh": "ball"}},
        {"type": "MeshRenderer", "fields": {"materials": ["surface", "surface"]}},
        {"type": "Slider", "fields": {"minValue": 0, "maxValue": 5, "wholeNumbers": true, "value": 3}}
      ]}
    ]
  })";
  auto result = SceneFileLoader().LoadText(text, "test.json");
  // The first logged error is printed on failure; the empty check keeps front() from being called
  // on an empty list.
  EXPECT_EQ(result.errors, 0u) << (Log::ErrorLines().empty() ? "" : Log::ErrorLines().front());
  Node* globe = engine.Find("globe");
  ASSERT_NE(globe, nullptr);
  auto* filter = globe->GetComponent<MeshFilter>();
  ASSERT_NE(filter, nullptr);
  ASSERT_TRUE(filter->mesh);
  // One sphere with "hemispheres" set gives two submeshes, one for each of the two material slots
  // below.
  EXPECT_EQ(filter->mesh->subMeshCount(), 2);
  auto* renderer = globe->GetComponent<MeshRenderer>();
  // Naming "surface" twice must fill two slots; equal names are not merged.
  ASSERT_EQ(renderer->sharedMaterials().size(), 2u);
  auto material = renderer->sharedMaterials()[0];
  EXPECT_EQ(material->shader(), "Globe");
  EXPECT_FLOAT_EQ(material->GetFloat("_Glossiness"), 0.2f);
  EXPECT_FLOAT_EQ(material->GetColor("_SpecColor").w, 0.5f);
  ASSERT_TRUE(material->GetTexture("_MainTex"));
  EXPECT_EQ(material->GetTexture("_MainTex")->width(), 2);
  // "grey" gives no wrapMode, so this checks the default, while "half" below checks an explicit
  // one.
  EXPECT_EQ(material->GetTexture("_MainTex")->wrapMode, Texture::WrapMode::Repeat);
  ASSERT_TRUE(material->GetTexture("_BumpMap"));
  EXPECT_EQ(material->GetTexture("_BumpMap")->wrapMode, Texture::WrapMode::Clamp);
  EXPECT_FLOAT_EQ(globe->GetComponent<Slider>()->value(), 3);
}

TEST_F(RenderAssetReadersTest, BadDescriptionsAreLoggedAndSkipped) {
  const char* text = R"({
    "assets": [
      {"kind": "Texture", "name": "t", "size": [0, 9999]},
      {"kind": "Texture", "name": "mirrored", "color": [1, 1, 1], "wrapMode": "Mirror"},
      {"kind": "Material", "name": "m", "textures": {"_MainTex": "missing"}, "floats": {"_X": "a"}},
      {"kind": "Material", "name": "plain", "textures": {"_MainTex": "mirrored"}},
      {"kind": "Mesh", "name": "x", "primitive": "teapot"}
    ],
    "nodes": [{"name": "n", "components": [
      {"type": "MeshFilter", "fields": {"mesh": "x"}},
      {"type": "MeshRenderer", "fields": {"materials": ["m", "t"]}}]},
      {"name": "w", "components": [
      {"type": "MeshRenderer", "fields": {"materials": ["plain"]}}]}]
  })";
  // The faults here are a size out of range, an unknown wrap mode, a missing texture, a string
  // given as a float, an unknown primitive and a texture used as a material.
  auto result = SceneFileLoader().LoadText(text, "bad.json");
  EXPECT_GT(result.errors, 0u);
  Node* n = engine.Find("n");
  ASSERT_NE(n, nullptr);  // the node is still built
  // The mesh could not be made, so the component exists but its field stays empty.
  EXPECT_FALSE(n->GetComponent<MeshFilter>()->mesh);
  // A texture with an unknown wrap mode is left out, and the log says why.
  const auto& plain = engine.Find("w")->GetComponent<MeshRenderer>()->sharedMaterials();
  ASSERT_EQ(plain.size(), 1u);
  // Losing its texture does not cost the material: "plain" is still made, only without _MainTex.
  ASSERT_TRUE(plain[0]);
  EXPECT_FALSE(plain[0]->GetTexture("_MainTex"));
  bool reported = false;
  for (const std::string& line : Log::ErrorLines())
    reported = reported || line.find("wrapMode") != std::string::npos;
  EXPECT_TRUE(reported);
}

// Two copies of one triangle make the joined mesh easy to check by counting.
TEST_F(RenderAssetReadersTest, MeshFilesBecomeOneSubMeshEach) {
  test::TempDir dir;
  MeshData triangle;
  triangle.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  triangle.uv = {{0, 0}, {0, 1}, {1, 0}};
  triangle.triangles = {0, 1, 2};
  for (const char* name : {"a.kmesh", "b.kmesh"}) {
    auto bytes = triangle.Encode();
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the loader reads it.
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  std::ofstream(dir / "broken.kmesh") << "not a mesh";
  std::ofstream(dir / "scene.json") << R"({
    "assets": [{"kind": "Mesh", "name": "two", "files": ["a.kmesh", "b.kmesh"]},
               {"kind": "Mesh", "name": "bad", "files": ["a.kmesh", "broken.kmesh"]}],
    "nodes": [{"name": "two", "components": [{"type": "MeshFilter", "fields": {"mesh": "two"}}]},
              {"name": "bad", "components": [{"type": "MeshFilter", "fields": {"mesh": "bad"}}]}]
  })";
  auto result = SceneFileLoader().LoadFile((dir / "scene.json").string());
  // The MeshFilter that names the failed mesh "bad" adds no second error.
  EXPECT_EQ(result.errors, 1u);  // the broken file only
  auto mesh = engine.Find("two")->GetComponent<MeshFilter>()->mesh;
  ASSERT_TRUE(mesh);
  ASSERT_EQ(mesh->subMeshCount(), 2);
  EXPECT_EQ(mesh->vertexCount(), 6u);
  // The second file's indices 0, 1, 2 are moved up by the three vertices of the first, giving 3,
  // 4, 5.
  EXPECT_EQ(mesh->GetTriangles(1), (std::vector<int>{3, 4, 5}));
  // One unreadable file refuses the whole mesh, although a.kmesh is good.
  EXPECT_FALSE(engine.Find("bad")->GetComponent<MeshFilter>()->mesh);
}

}  // namespace
}  // namespace kst
