// The globe of the real main scene: its hemisphere meshes, the renderers' material slots and the
// working materials that start-up makes from the built-in library put every place onto the
// picture of its own hemisphere, at the texel of its latitude and longitude.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "content/GeoSample.h"
#include "content/GlobeContent.h"
#include "core/ApplicationData.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

// What the surface shows at a place.
struct SurfaceSample {
  std::string texture;  // name of the slot's main texture
  int width = 0;
  std::array<float, 4> rgba{};
};

std::string HemisphereTexture(const Place& place) {
  return place.lon < 0 ? "Surface2K_West" : "Surface2K_East";
}

class MainSceneGlobeTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetEcho(false); }

  void StartUp() {
    scene_.Load();
    ASSERT_TRUE(scene_.StartUp());
    ado_ = ApplicationData::GetADO();
    ASSERT_TRUE(ado_ && ado_->GlobeBase);
    ado_->GlobeBase->AddComponent<MeshCollider>();
  }

  // A ray from far out toward the centre along the direction of the place hits the surface mesh;
  // the sub-mesh of the triangle hit picks the renderer's material slot, whose main texture is
  // sampled at the hit's texture coordinates. The direction is that of the globe camera rig
  // (RotatingCamera): the world rotation with Euler angles (0, 1 − longitude, latitude) turns +x
  // onto the place.
  std::optional<SurfaceSample> SurfaceAt(const Place& place) const {
    Node* globe = ado_->GlobeBase.get();
    const auto* collider = globe->GetComponent<MeshCollider>();
    const auto* renderer = globe->GetComponent<MeshRenderer>();
    if (!collider || !renderer || !collider->mesh()) return std::nullopt;
    const Vec3 up =
        EulerToQuat(0, 1 - static_cast<float>(place.lon), static_cast<float>(place.lat)) * kRight;
    RaycastHit hit;
    if (!collider->Raycast(Ray(up * 200.0f, -up), 400, false, hit)) return std::nullopt;
    const Mesh& mesh = *collider->mesh();
    size_t slot = 0;
    for (int first = 0; slot < static_cast<size_t>(mesh.subMeshCount()); ++slot) {
      first += static_cast<int>(mesh.GetTriangles(static_cast<int>(slot)).size() / 3);
      if (hit.triangleIndex < first) break;
    }
    const auto& materials = renderer->sharedMaterials();
    if (slot >= materials.size() || !materials[slot]) return std::nullopt;
    auto texture = materials[slot]->GetTexture("_MainTex");
    if (!texture) return std::nullopt;
    const Vec4 c = texture->GetPixel(static_cast<int>(hit.textureCoord.x * texture->width()),
                                     static_cast<int>(hit.textureCoord.y * texture->height()));
    return SurfaceSample{texture->name, texture->width(), {c.x, c.y, c.z, c.w}};
  }

  MainScene scene_;
  ApplicationData* ado_ = nullptr;
};

TEST_F(MainSceneGlobeTest, TheBuiltGlobeShowsEveryPlaceOnItsHemisphereInItsColours) {
  if (!GlobeContent::Available()) GTEST_SKIP() << "globe content not built (scripts/content.sh)";
  StartUp();
  if (HasFatalFailure()) return;
  const auto expectTheBuiltPictures = [&](const char* stage) {
    for (const SurfaceLook& look : kSurfaceLooks) {
      const auto sample = SurfaceAt(look.place);
      ASSERT_TRUE(sample) << stage << ": the ray misses the globe at " << look.place.what;
      EXPECT_EQ(sample->texture, HemisphereTexture(look.place)) << stage << ", " << look.place.what;
      EXPECT_EQ(sample->width, 1024) << "the built 2K picture, not the stand-in";
      const auto& c = sample->rgba;
      EXPECT_TRUE(look.matches(c)) << stage << ": " << look.place.what << " is " << look.what
                                   << ", not " << c[0] << ", " << c[1] << ", " << c[2];
    }
  };
  expectTheBuiltPictures("after start-up");
  // The globe view applies the built-in library to the working materials anew.
  ado_->gc->GUICommand("EnterGlobe2K");
  scene_.Step(5);
  expectTheBuiltPictures("in the globe view");
  EXPECT_TRUE(Log::ErrorLines().empty()) << Log::ErrorLines().front();
}

// A build without the content step: the main scene takes the stand-in globe under the same
// names, says so in one log line, and its hemispheres still sit where the real ones do.
TEST_F(MainSceneGlobeTest, WithoutTheBuiltGlobeTheStandInFillsInOnTheSameHemispheres) {
  BuildSettings& settings = BuildSettings::Global();
  settings.Set("ContentServerRoot", settings.GetString("ContentServerRoot"));
  const std::string missing = (std::filesystem::path(scene_.dataDir()) / "no-content").string();
  settings.Set("BuildContentDir", missing);
  StartUp();
  if (HasFatalFailure()) return;
  int notes = 0;
  for (const std::string& line : Log::Lines())
    notes += line.find(missing + "/globe/globe-assets.json missing or unusable; including ") !=
                 std::string::npos &&
             line.find("content/scenes/globe/globe-assets.json instead") != std::string::npos;
  EXPECT_EQ(notes, 1);
  for (const SurfaceLook& look : kSurfaceLooks) {
    const auto sample = SurfaceAt(look.place);
    ASSERT_TRUE(sample) << "the ray misses the globe at " << look.place.what;
    EXPECT_EQ(sample->texture, HemisphereTexture(look.place)) << look.place.what;
  }
  EXPECT_TRUE(Log::ErrorLines().empty()) << Log::ErrorLines().front();
}

}  // namespace
}  // namespace kst::test
