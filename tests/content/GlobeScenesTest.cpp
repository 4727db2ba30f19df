// The globe scenes of the "LoadEarth…" and "LoadASTER…" commands, the built-in globe of the
// main scene, and the globe meshes they use.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <set>

#include "content/GlobeContent.h"
#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/MeshData.h"

namespace kst::test {
namespace {

using json = nlohmann::json;

struct SceneCase {
  const char* bundle;
  const char* scene;
};

constexpr SceneCase kScenes[] = {
    {"loader_globe_2k", "globe_2K"},
    {"loader_globe_4k", "globe_4K"},
    {"loader_globe_8k", "globe_8K"},
    {"loader_globeborders_2k", "globeBorders_2K"},
    {"loader_globeborders_4k", "globeBorders_4K"},
    {"loader_globeborders_8k", "globeBorders_8K"},
    {"loader_globesea_2k", "globeSea_2K"},
    {"loader_globesea_4k", "globeSea_4K"},
    {"loader_globesea_8k", "globeSea_8K"},
    {"loader_globe_aster_2k", "globe_ASTER_2K"},
    {"loader_globe_aster_4k", "globe_ASTER_4K"},
    {"loader_globe_aster_8k", "globe_ASTER_8K"},
};

// The node at a "a/b" path among the given nodes (searching children), or null.
const json* NodeAt(const json& nodes, const std::string& path) {
  size_t slash = path.find('/');
  std::string head = path.substr(0, slash);
  for (const auto& n : nodes) {
    if (n.value("name", "") != head) continue;
    if (slash == std::string::npos) return &n;
    return n.contains("children") ? NodeAt(n.at("children"), path.substr(slash + 1)) : nullptr;
  }
  return nullptr;
}

// The first node of the given name anywhere below the nodes.
const json* FindNode(const json& nodes, const std::string& name) {
  for (const auto& n : nodes) {
    if (n.value("name", "") == name) return &n;
    if (!n.contains("children")) continue;
    if (const json* found = FindNode(n.at("children"), name)) return found;
  }
  return nullptr;
}

bool HasComponent(const json& node, const std::string& type) {
  for (const auto& c : node.value("components", json::array()))
    if (c.value("type", "") == type) return true;
  return false;
}

// The fields of a node's first component of the type (null when it has none).
json FieldsOf(const json& node, const std::string& type) {
  for (const auto& c : node.value("components", json::array()))
    if (c.value("type", "") == type) return c.value("fields", json::object());
  return nullptr;
}

// The orbit camera of the main scene's globe camera, as authored.
json MainGlobeCameraOrbit() {
  const json rig = GlobeContent::ParseFile(std::filesystem::path(KST_SOURCE_CONTENT_DIR) /
                                           "scenes/globe/camera-rig.json");
  const json* camera =
      rig.is_object() ? NodeAt(rig["nodes"], "UI_CamRotator/MainRotationCamera") : nullptr;
  return camera ? FieldsOf(*camera, "RotatingCamera") : nullptr;
}

class GlobeScenesTest : public ::testing::TestWithParam<SceneCase> {
 protected:
  void SetUp() override {
    if (!GlobeContent::Available()) GTEST_SKIP() << "globe content not built (scripts/content.sh)";
  }
};

TEST_P(GlobeScenesTest, SceneHasTheNodesTheLoaderLooksUpAndItsFilesExist) {
  auto manifestBundle = GlobeContent::LoadBundle("Linux");
  ASSERT_TRUE(manifestBundle);
  std::string error;
  auto manifest = AssetBundleManifest::FromBundle(*manifestBundle, error);
  ASSERT_TRUE(manifest) << error;

  auto bundle = GlobeContent::LoadBundle(GetParam().bundle);
  ASSERT_TRUE(bundle);
  const BundleAsset* asset = bundle->Find(GetParam().scene, AssetKind::Scene);
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->name, GetParam().scene);
  json doc = GlobeContent::ParseAsset(*asset);
  ASSERT_TRUE(doc.is_object());
  const json& nodes = doc["nodes"];
  for (const char* path : {"globe", "globe/Glow", "globe/Lights"}) {
    const json* node = NodeAt(nodes, path);
    ASSERT_NE(node, nullptr) << path;
    EXPECT_TRUE(HasComponent(*node, "MeshRenderer")) << path;
    EXPECT_TRUE(HasComponent(*node, "MeshFilter")) << path;
  }
  const json* light = FindNode(nodes, "Directional light");
  ASSERT_NE(light, nullptr);
  EXPECT_TRUE(HasComponent(*light, "Light"));
  const json* camera = NodeAt(nodes, "Camera");
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(HasComponent(*camera, "Camera"));

  // Every file that an asset of the scene names is an asset of the bundle or of one of the
  // bundles it depends on, and every material the renderers use is declared.
  std::vector<Bundle> reachable;
  for (const auto& dep : manifest->GetAllDependencies(GetParam().bundle)) {
    auto b = GlobeContent::LoadBundle(dep);
    ASSERT_TRUE(b) << dep;
    reachable.push_back(std::move(*b));
  }
  auto found = [&](const std::string& file) {
    for (const auto& b : reachable)
      if (b.Find(file)) return true;
    return bundle->Find(file) != nullptr;
  };
  std::set<std::string> declared;
  for (const auto& a : doc["assets"]) {
    declared.insert(a["name"].get<std::string>());
    if (a.contains("file")) {
      EXPECT_TRUE(found(a["file"])) << a["file"];
    }
    for (const auto& f : a.value("files", json::array())) EXPECT_TRUE(found(f)) << f;
  }
  for (const char* path : {"globe", "globe/Glow", "globe/Lights"}) {
    for (const auto& c : NodeAt(nodes, path)->at("components")) {
      if (c["type"] == "MeshRenderer") {
        ASSERT_EQ(c["fields"]["materials"].size(), 2u) << path << ": one slot per hemisphere";
        for (const auto& m : c["fields"]["materials"]) EXPECT_TRUE(declared.count(m)) << m;
      } else {
        EXPECT_TRUE(declared.count(c["fields"]["mesh"])) << path;
      }
    }
  }
}

// The user turns and zooms the scene's globe as the globe view's: its camera carries an orbit
// camera with the main scene's globe camera's mode, speeds and limits, steerable from the start,
// about a target node at the globe's centre; it clears to the star sky (clear flags 0).
TEST_P(GlobeScenesTest, CameraOrbitsTheCentreLikeTheMainScenesGlobeCamera) {
  const json mainOrbit = MainGlobeCameraOrbit();
  ASSERT_TRUE(mainOrbit.is_object()) << "no orbit camera in the main scene's camera rig";
  auto bundle = GlobeContent::LoadBundle(GetParam().bundle);
  ASSERT_TRUE(bundle);
  const BundleAsset* asset = bundle->Find(GetParam().scene, AssetKind::Scene);
  ASSERT_NE(asset, nullptr);
  const json doc = GlobeContent::ParseAsset(*asset);
  ASSERT_TRUE(doc.is_object());
  const json* camera = NodeAt(doc["nodes"], "Camera");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(FieldsOf(*camera, "Camera").value("clearFlags", -1), 0) << "clears to the sky";

  const json orbit = FieldsOf(*camera, "RotatingCamera");
  ASSERT_TRUE(orbit.is_object()) << "the camera has no orbit camera";
  for (const auto& [field, value] : mainOrbit.items())
    EXPECT_EQ(orbit.value(field, json()), value) << field;
  EXPECT_EQ(orbit.value("m_CameraControl", false), true);
  const json* target = NodeAt(doc["nodes"], orbit.value("CameraTargetPointTransform", ""));
  ASSERT_NE(target, nullptr) << "no target node at the top of the scene";
  EXPECT_EQ(target->value("position", json::array({0, 0, 0})), json::array({0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(EveryScene, GlobeScenesTest, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST(BuiltInGlobe, TemplateCarriesTheLibraryAndTheLayers) {
  if (!GlobeContent::Available()) GTEST_SKIP() << "globe content not built (scripts/content.sh)";
  auto doc = GlobeContent::ParseFile(GlobeContent::Dir() / "globe/globe-assets.json");
  ASSERT_TRUE(doc.is_object());
  const json& templates = doc["templates"];
  ASSERT_EQ(templates.size(), 1u);
  const json& base = templates[0];
  EXPECT_EQ(base["name"], "GlobeBase");
  EXPECT_EQ(base["components"][0]["type"], "MaterialLibrary");
  EXPECT_EQ(base["components"][0]["fields"]["MaterialList"].size(), 12u);
  for (const char* path : {"GlobeBase/globe", "GlobeBase/globe/Lights", "GlobeBase/globe/Clouds"})
    EXPECT_NE(NodeAt(templates, path), nullptr) << path;
  bool skybox = false;
  for (const auto& a : doc["assets"]) {
    if (a["name"] == "Skybox") skybox = a["floats"].contains("_Rotation");
    for (const auto& f : a.value("files", json::array({a.value("file", "")}))) {
      if (f == "") continue;
      EXPECT_TRUE(std::filesystem::exists(GlobeContent::Dir() / "globe" / f.get<std::string>()))
          << f;
    }
  }
  EXPECT_TRUE(skybox) << "the skybox material turns by _Rotation";
}

// Inverse of the globe's orientation: latitude and longitude (degrees) of a direction, for a
// point at (cos B cos(L − 1°), sin B, cos B sin(L − 1°)).
void GeoOf(float x, float y, float z, double& lat, double& lon) {
  double r = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
  lat = std::asin(y / r) * 180 / std::numbers::pi;
  lon = std::atan2(z, x) * 180 / std::numbers::pi + 1.0;
  if (lon > 180) lon -= 360;
}

struct MeshCase {
  const char* name;
  float minRadius, maxRadius;
};

TEST(GlobeMeshes, HemispheresLieOnTheirSpheresWithTextureCoordinatesOfTheirPlaces) {
  if (!GlobeContent::Available()) GTEST_SKIP() << "globe content not built (scripts/content.sh)";
  auto shared = GlobeContent::LoadBundle("globe_shared");
  ASSERT_TRUE(shared);
  // Layers sit just above the surface, the clouds above the lights.
  const MeshCase cases[] = {{"GlobeSurface", 40.0f, 40.0f},
                            {"GlobeLights", 40.01f, 40.2f},
                            {"GlobeClouds", 40.2f, 41.0f}};
  for (const auto& c : cases) {
    for (int h = 0; h < 2; ++h) {
      std::string file = std::string(c.name) + (h == 0 ? "_West" : "_East") + ".kmesh";
      const BundleAsset* asset = shared->Find(file, AssetKind::Mesh);
      ASSERT_NE(asset, nullptr) << file;
      std::string error;
      auto mesh = MeshData::Decode(asset->bytes, error);
      ASSERT_TRUE(mesh) << error;
      ASSERT_EQ(mesh->uv.size(), mesh->vertices.size());
      ASSERT_EQ(mesh->tangents.size(), mesh->vertices.size());
      float radius = glm::length(mesh->vertices[0]);
      EXPECT_GE(radius, c.minRadius - 1e-3f) << file;
      EXPECT_LE(radius, c.maxRadius + 1e-3f) << file;
      for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        const auto& v = mesh->vertices[i];
        ASSERT_NEAR(glm::length(v), radius, 1e-3f) << file;
        double lat, lon;
        GeoOf(v.x, v.y, v.z, lat, lon);
        EXPECT_NEAR(mesh->uv[i].y * 180 - 90, lat, 1e-3) << file << " vertex " << i;
        if (std::abs(lat) > 89.99) continue;  // the poles have every longitude
        double expectedLon = (h == 0 ? -180.0 : 0.0) + mesh->uv[i].x * 180;
        double d = std::remainder(lon - expectedLon, 360.0);
        EXPECT_NEAR(d, 0, 1e-2) << file << " vertex " << i;
        // Tangents point east, with the sign that makes the bitangent point north.
        glm::vec3 n = glm::normalize(v);
        glm::vec3 t(mesh->tangents[i]);
        glm::vec3 bitangent = glm::cross(n, t) * mesh->tangents[i].w;
        EXPECT_GT(bitangent.y, 0) << file << " vertex " << i;
      }
      for (size_t k = 0; k + 2 < mesh->triangles.size(); k += 3) {
        glm::vec3 a = mesh->vertices[mesh->triangles[k]],
                  b = mesh->vertices[mesh->triangles[k + 1]],
                  cc = mesh->vertices[mesh->triangles[k + 2]];
        ASSERT_GT(glm::dot(glm::cross(b - a, cc - a), a + b + cc), 0)
            << file << ": triangle " << k / 3 << " faces inward";
      }
    }
  }
}

}  // namespace
}  // namespace kst::test
