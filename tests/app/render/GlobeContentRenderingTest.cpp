// Rendering tests on the real globe content (built by scripts/content.sh): the built-in 2K globe
// with its night-light and cloud layers in front of the star sky.
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "RenderingFixture.h"
#include "globe/GlobeGeometry.h"
#include "platform/bundle/FileBytes.h"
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

// While pictures stream, a frame draws what is on the card: the first one, with every map still
// being decoded on the worker threads, shows neither globe nor sky; once they are all there the
// frame is the one drawn waiting for them.
TEST_F(GlobeContentRenderingTest, StreamedPicturesEndAsTheFrameThatWaitedForThem) {
  const auto waited = Draw();
  renderer_ = std::make_unique<GlRenderer>();
  renderer_->SetStreamPictures(true);
  const auto first = Draw();
  EXPECT_TRUE(renderer_->picturesPending());
  EXPECT_LT(Brightness(Disc(first)), 0.02f);
  EXPECT_LT(Brightness(Mean(first, 0, 0, kWidth, kHeight)), 0.02f);
  // Turning streaming off waits for the rest.
  renderer_->SetStreamPictures(false);
  EXPECT_FALSE(renderer_->picturesPending());
  EXPECT_EQ(DifferingPixels(waited, Draw(), 0), 0);
  // The surface, night-light and cloud maps of both halves, the normal and gloss maps, the sky.
  EXPECT_GE(renderer_->picturesDecodedAside(), 11);
}

// A material given new maps keeps showing its old ones until the new ones are on the card (the
// globe view keeps the 2K globe while the 8K maps load).
TEST_F(GlobeContentRenderingTest, ANewMapShowsOnceLoadedTheOldOneStandingInMeanwhile) {
  Node* globe = engine_->Find("GlobeBase/globe");
  ASSERT_TRUE(globe);
  renderer_->SetStreamPictures(true);
  Draw();
  renderer_->SetStreamPictures(false);
  const auto before = Draw();
  renderer_->SetStreamPictures(true);
  const fs::path textures = fs::path(KST_BUILD_CONTENT_DIR) / "globe/textures/2K";
  for (const auto& material : globe->GetComponent<MeshRenderer>()->sharedMaterials()) {
    const auto old = material->GetTexture("_MainTex");
    ASSERT_TRUE(old);
    const bool west = old->name.find("West") != std::string::npos;
    std::vector<uint8_t> bytes;
    std::string why;
    ASSERT_TRUE(ReadFileBytes(textures / (west ? "Aster2K_West.jpg" : "Aster2K_East.jpg"), bytes,
                              why, 1 << 24))
        << why;
    auto aster = std::make_shared<Texture>();
    ASSERT_TRUE(aster->LoadImage(std::move(bytes)));
    aster->wrapMode = old->wrapMode;
    material->SetTexture("_MainTex", aster);
  }
  EXPECT_EQ(DifferingPixels(before, Draw(), 0), 0);
  EXPECT_TRUE(renderer_->picturesPending());
  renderer_->SetStreamPictures(false);
  EXPECT_GT(DifferingPixels(before, Draw(), 24), kWidth * kHeight / 20);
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

// The ring of the cloud shell beyond the surface's outline, which the single pass leaves to the
// cloud layer drawn at the far plane's depth: it looks as the whole cloud layer blended over the
// sky makes it, with nothing drawn beyond it.
// A narrow view looks at the outline, from an eye over a geographic position, toward the north
// (or south) on the globe's face, the sun overhead at the outline.
struct RimView {
  const char* name;
  float lat, lon, distance;
  float toward;  // +1: the outline to the north of the eye's point, -1: to the south
  float fieldOfView;
};
constexpr RimView kRimViews[] = {
    {"FromAfar", 10, 20, 120, 1, 2},
    {"FromNear", -20, 60, 44, 1, 12},
    {"OverTheSeamToTheSouth", 5, 0, 60, -1, 6},
};

class GlobeCloudRimTest : public GlobeContentRenderingTest,
                          public ::testing::WithParamInterface<RimView> {
 protected:
  // The content's radii around the origin.
  static constexpr float kSurface = 40, kClouds = 40.3f;
  enum class Place { Surface, Ring, Beyond, Unsure };
  // Where each pixel's line of sight goes, with a pixel's breadth of doubt at each outline.
  static std::vector<Place> Places(const Node& cam, float fieldOfView) {
    const float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    const float aspect = static_cast<float>(kWidth) / kHeight;
    const Vec3 eye = cam.position();
    // A pixel's angle times the distance to the outline.
    const float slack =
        2 * tanHalf / kHeight * std::sqrt(glm::dot(eye, eye) - kSurface * kSurface) * 1.5f;
    std::vector<Place> places;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const float nx = (2 * (x + 0.5f) / kWidth - 1) * tanHalf * aspect;
        const float ny = (2 * (y + 0.5f) / kHeight - 1) * tanHalf;
        const Vec3 d = glm::normalize(cam.forward() + cam.right() * nx + cam.up() * ny);
        // How far from the centre the line of sight passes.
        const float miss = glm::length(eye + d * glm::dot(-eye, d));
        Place p = Place::Unsure;
        if (miss < kSurface - slack) p = Place::Surface;
        if (miss > kSurface + slack && miss < kClouds - slack) p = Place::Ring;
        if (miss > kClouds + slack) p = Place::Beyond;
        places.push_back(p);
      }
    return places;
  }
  // The pixels of a place where a and b differ by more than the tolerance (all of them: -1).
  static int Count(const std::vector<Place>& places, Place place, const std::vector<uint8_t>& a,
                   const std::vector<uint8_t>& b, int tolerance) {
    int n = 0;
    for (size_t i = 0; i < places.size(); ++i) {
      if (places[i] != place) continue;
      bool differs = false;
      for (size_t c = 0; c < 3; ++c) differs |= std::abs(a[i * 4 + c] - b[i * 4 + c]) > tolerance;
      n += tolerance < 0 || differs;
    }
    return n;
  }
};

TEST_P(GlobeCloudRimTest, MatchesTheWholeCloudLayerAndStopsAtTheShell) {
  const RimView& view = GetParam();
  Node* cam = engine_->Find("Camera");
  ASSERT_TRUE(cam);
  // The eye, and the point of the outline in the plane of the eye and the pole.
  const Vec3 eye = GlobeGeometry::Direction(view.lat, view.lon) * view.distance;
  const Vec3 across = glm::normalize(glm::cross(glm::cross(eye, Vec3(0, view.toward, 0)), eye));
  const float r2 = kSurface * kSurface / glm::dot(eye, eye);
  const Vec3 outline = eye * r2 + across * kSurface * std::sqrt(1 - r2);
  cam->SetPosition(eye);
  cam->LookAt(outline + glm::normalize(outline) * (kClouds - kSurface) * 0.5f);
  cam->GetComponent<Camera>()->fieldOfView = view.fieldOfView;
  sun_->SetPosition(Vec3(0));
  sun_->LookAt(-outline);
  const auto places = Places(*cam, view.fieldOfView);
  renderer_->SetSinglePassGlobe(false);
  const auto layered = Draw();
  Show("Clouds", false);
  const auto clear = Draw();
  Show("Clouds", true);
  renderer_->SetSinglePassGlobe(true);
  const auto single = Draw();

  const int ring = Count(places, Place::Ring, layered, layered, -1);
  const int beyond = Count(places, Place::Beyond, layered, layered, -1);
  ASSERT_GT(ring, kWidth * 4) << "the view shows little of the ring";
  ASSERT_GT(beyond, kWidth * 4) << "the view shows little beyond the shell";
  // The ring shows clouds (so a rim left out would show)…
  EXPECT_GT(Count(places, Place::Ring, layered, clear, 8), ring / 5);
  // …the same as the whole layer's, and beyond the shell there is sky alone.
  EXPECT_LT(Count(places, Place::Ring, layered, single, 24), ring / 50);
  EXPECT_EQ(Count(places, Place::Beyond, single, clear, 8), 0) << "of " << beyond;
}

INSTANTIATE_TEST_SUITE_P(Views, GlobeCloudRimTest, ::testing::ValuesIn(kRimViews),
                         test::CaseName());

}  // namespace
}  // namespace kst
