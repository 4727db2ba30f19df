// Rendering tests on the real globe content (built by scripts/content.sh): the built-in 2K globe
// with its night-light and cloud layers in front of the star sky.
#include <filesystem>
#include <map>
#include <string>

#include "RenderingFixture.h"
#include "globe/GlobeGeometry.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/scene/Node.h"
#include "platform/scene/NodeTemplate.h"
#include "platform/scenefile/AssetLibrary.h"
#include "platform/scenefile/SceneFileLoader.h"
#include "program/ProgramTables.h"
#include "support/CaseName.h"

namespace kst {
namespace {

namespace fs = std::filesystem;

class GlobeContentRenderingTest : public test::RenderingFixture {
 protected:
  void SetUp() override {
    RenderingFixture::SetUp();
    if (IsSkipped()) return;
    const fs::path content = KST_BUILD_CONTENT_DIR;
    if (!fs::exists(content / "globe-content.stamp"))
      GTEST_SKIP() << "the globe content is not built (scripts/content.sh)";
    SetUpProgramTables();
    ASSERT_GT(SceneFileLoader().LoadLibraryFile((content / "globe/globe-assets.json").string()),
              0u);
    auto base = std::dynamic_pointer_cast<NodeTemplate>(AssetLibrary::Global().Find("GlobeBase"));
    ASSERT_TRUE(base);
    base->Instantiate();
    // The globe view's camera: 120 units out, looking at the centre, over the star sky.
    Node* cam = MakeCamera({0, 0, -120});
    cam->GetComponent<Camera>()->clearFlags = Camera::ClearFlags::Skybox;
    sky_ = std::dynamic_pointer_cast<Material>(AssetLibrary::Global().Find("Skybox"));
    ASSERT_TRUE(sky_);
    RenderSettings::SetSkybox(sky_);
    sun_ = MakeSun({0, 0, 0});
  }
  // The camera `distance` from the centre over a geographic position, the sun overhead at another.
  void Look(float lat, float lon, float distance, float sunLat, float sunLon) {
    Node* cam = engine_->Find("Camera");
    ASSERT_TRUE(cam);
    cam->SetPosition(GlobeGeometry::Direction(lat, lon) * distance);
    cam->LookAt(Vec3(0));
    sun_->SetPosition(Vec3(0));
    sun_->LookAt(-GlobeGeometry::Direction(sunLat, sunLon));
  }
  // A layer of the globe on or off (found while active: a search passes inactive nodes by).
  void Show(const char* layer, bool on) {
    Node*& node = layers_[layer];
    if (!node) node = engine_->Find(std::string("GlobeBase/globe/") + layer);
    ASSERT_TRUE(node);
    node->SetActive(on);
  }
  // Mean brightness of the middle of the globe and of the sky in the corners.
  static float Brightness(const Vec4& c) { return (c.x + c.y + c.z) / 3; }

  std::shared_ptr<Material> sky_;
  Node* sun_ = nullptr;
  std::map<std::string, Node*> layers_;
};

TEST_F(GlobeContentRenderingTest, ALitGlobeInTheMiddleOfADarkSky) {
  const auto pixels = Draw();
  const float globe = Brightness(Disc(pixels));
  EXPECT_GT(globe, 0.25f);
  for (const auto& [x, y] : {std::pair{0, 0}, {kWidth - 12, 0}, {0, kHeight - 12}})
    EXPECT_LT(Brightness(Mean(pixels, x, y, 12, 12)), 0.12f) << x << "," << y;
}

TEST_F(GlobeContentRenderingTest, WithTheSunOverTheFarSideTheFaceIsDarkAndItsCitiesShine) {
  Node* lights = engine_->Find("GlobeBase/globe/Lights");
  ASSERT_TRUE(lights);
  const auto day = Draw();
  lights->SetActive(false);
  const auto dayWithoutLights = Draw();
  sun_->SetEulerAngles({0, 180, 0});
  const auto nightWithoutLights = Draw();
  lights->SetActive(true);
  const auto night = Draw();

  EXPECT_LT(Brightness(Disc(night)), Brightness(Disc(day)) * 0.5f);
  // The lights add nothing to see by day; by night they brighten many pixels of the face.
  EXPECT_LT(DifferingPixels(day, dayWithoutLights, 8), kWidth * kHeight / 200);
  EXPECT_GT(DifferingPixels(night, nightWithoutLights, 8), kWidth * kHeight / 50);
  EXPECT_GT(Brightness(Disc(night)), Brightness(Disc(nightWithoutLights)));
}

// The globe's pictures are held once, on the card: the decoded copies go once uploaded, and a
// picture shown again after a change of its content is the new one.
TEST_F(GlobeContentRenderingTest, UploadedPicturesKeepNoDecodedCopy) {
  Node* globe = engine_->Find("GlobeBase/globe");
  ASSERT_TRUE(globe);
  std::vector<std::shared_ptr<Texture>> surfaces;  // both halves
  for (const auto& material : globe->GetComponent<MeshRenderer>()->sharedMaterials())
    if (auto t = material->GetTexture("_MainTex"); t && !t->encodedData().empty())
      surfaces.push_back(t);
  ASSERT_EQ(surfaces.size(), 2u);
  const auto first = Draw();
  for (const auto& t : surfaces) EXPECT_FALSE(t->holdsDecodedPixels());
  EXPECT_FALSE(sky_->mainTexture()->holdsDecodedPixels());
  EXPECT_EQ(DifferingPixels(first, Draw(), 0), 0);
  for (const auto& t : surfaces) t->Fill({1, 0, 0, 1});
  EXPECT_GT(DifferingPixels(first, Draw(), 24), kWidth * kHeight / 20);
}

TEST_F(GlobeContentRenderingTest, CloudsOnTheNightSideStayDark) {
  Look(0, 20, 120, 0, -160);
  Show("Lights", false);
  Show("Clouds", false);
  const float bare = Brightness(Disc(Draw()));
  Show("Clouds", true);
  const float clouded = Brightness(Disc(Draw()));
  // By day the same clouds brighten the face a great deal.
  Look(0, 20, 120, 0, 20);
  Show("Clouds", false);
  const float dayBare = Brightness(Disc(Draw()));
  Show("Clouds", true);
  EXPECT_GT(Brightness(Disc(Draw())), dayBare + 0.05f);
  EXPECT_LT(clouded, bare + 0.02f);
}

TEST_F(GlobeContentRenderingTest, LakeVictoriaIsWaterNotAHole) {
  Look(-1, 33, 44, -1, 33);
  Show("Clouds", false);
  const Vec4 lake = Disc(Draw());
  EXPECT_GT(Brightness(lake), 0.08f);
  EXPECT_GT(lake.z, lake.x * 1.3f);
}

// The globe drawn in one pass (surface, night lights and clouds sampled by one fragment shader)
// against the three layers blended pass by pass, from views where the clouds' height shows most:
// from afar, close over the surface looking across it, over the seam between the two halves, and
// by night.
struct SinglePassView {
  const char* name;
  Vec3 eye;
  Vec3 target;
  Vec3 sunEuler;
};
constexpr SinglePassView kSinglePassViews[] = {
    {"FromAfar", {0, 0, -120}, {0, 0, 0}, {0, 0, 0}},
    {"CloseAndAcross", {6, 3, -42.5f}, {-14, -6, -36}, {20, 30, 0}},
    {"OverTheSeam", {-1.5f, 2, -43}, {8, 0, -38}, {0, 0, 0}},
    {"ByNight", {0, 10, -60}, {0, 0, 0}, {0, 180, 0}},
};

class GlobeSinglePassTest : public GlobeContentRenderingTest,
                            public ::testing::WithParamInterface<SinglePassView> {};

TEST_P(GlobeSinglePassTest, MatchesTheLayeredGlobeInFewerDrawCalls) {
  const SinglePassView& view = GetParam();
  Node* cam = engine_->Find("Camera");
  ASSERT_TRUE(cam);
  cam->SetPosition(view.eye);
  cam->LookAt(view.target);
  sun_->SetEulerAngles(view.sunEuler);
  renderer_->SetSinglePassGlobe(false);
  const auto layered = Draw();
  const long layeredCalls = renderer_->stats().drawCalls;
  renderer_->SetSinglePassGlobe(true);
  const auto single = Draw();
  const long singleCalls = renderer_->stats().drawCalls;

  EXPECT_LT(singleCalls, layeredCalls);
  // The globe covers much of the frame (dim by night, yet not black), so a wrong layer would
  // differ in many pixels.
  EXPECT_GT(DifferingPixels(layered, std::vector<uint8_t>(layered.size(), 0), 8),
            kWidth * kHeight / 4);
  EXPECT_LT(DifferingPixels(layered, single, 24), kWidth * kHeight / 100);
  EXPECT_LT(DifferingPixels(layered, single, 8), kWidth * kHeight / 20);
}

INSTANTIATE_TEST_SUITE_P(Views, GlobeSinglePassTest, ::testing::ValuesIn(kSinglePassViews),
                         test::CaseName());

}  // namespace
}  // namespace kst
