// The curved region view drawn on Mesa over the real main scene and the built content: Sicily
// bent onto the globe, seen from the sphere camera over the region's eastern edge at 16° E, where
// the land of Calabria runs on past the region onto the globe. Beside the region the picture is
// the globe's alone (nothing drawn there, no gap); the region's sea is the globe's own, in the
// default satellite style as in the ASTER one; on the ASTER globe (whose colours are the region's
// own elevation ramp) the land at the edge has the globe's colour too (no offset between the
// two); inside, the relief of the terrain shows. Skipped when the content is not built
// (scripts/content.sh).
#include <epoxy/gl.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "RenderingFixture.h"
#include "content/GlobeContent.h"
#include "core/ApplicationData.h"
#include "globe/MaterialLibrary.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/scene/Node.h"
#include "platform/ui/Slider.h"
#include "support/CaseName.h"
#include "support/MainScene.h"
#include "tiles/SphereProjection.h"
#include "tiles/TileManager.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

// The region's eastern edge, and two stretches of it: where the land of Calabria's toe crosses
// it, and the Ionian Sea south of it.
constexpr float kEdgeLongitude = 16;
struct EdgeStretch {
  const char* name;
  float south, north;
  bool land;
};
constexpr EdgeStretch kStretches[] = {{"Aspromonte's eastern slopes", 38.02f, 38.32f, true},
                                      {"the Ionian Sea", 37.45f, 37.7f, false}};
constexpr float kViewLatitude = 37.9f;
// The camera stands this far over the ground, looking straight down: the picture is about 1.6°
// of latitude high, a texel of the 2K globe some 13 pixels.
constexpr float kCameraHeight = 1;
// Colours (0–1, length in rgb) of the same ground drawn from the region's picture and from the
// globe's 2K one differ by the pictures' resolution and the region's relief shading; the globe
// beside the edge (other ground, Aspromonte's slopes against the lower land beyond) is further
// off, the more so under the region's light at 45° over the ground, which shows both brightly.
constexpr float kColourTolerance = 0.2f;
constexpr float kBesideTolerance = 0.35f;

// A globe style, and whether its land has the region's colours.
struct GlobeStyle {
  const char* name;
  const char* texture;  // for ChangeGlobeTexture; "" keeps the default satellite globe
  bool rampColours;
};
constexpr GlobeStyle kStyles[] = {{"satellite", "", false}, {"ASTER", "Aster", true}};

class CurvedViewRenderingTest : public test::RenderingFixture,
                                public ::testing::WithParamInterface<GlobeStyle> {
 protected:
  void SetUp() override {
    if (!context_) GTEST_SKIP() << "no headless OpenGL through EGL: " << whyNot_;
    if (!test::GlobeContent::Available())
      GTEST_SKIP() << "the content is not built (scripts/content.sh)";
    context_->MakeCurrent();
    Log::SetEcho(false);
    RenderSettings::Reset();
    QualitySettings::Reset();
    scene_ = std::make_unique<test::MainScene>();
    ASSERT_TRUE(scene_->LoadAndStartUp());
    ado_ = ApplicationData::GetADO();
    gui_ = ado_->gc.get();
    Screen::SetSize(kWidth, kHeight);
    renderer_ = std::make_unique<GlRenderer>();

    // The style on the globe, then Sicily in its curved view.
    if (*GetParam().texture) {
      ado_->ChangeGlobeTexture(GetParam().texture);
      ASSERT_TRUE(scene_->RunUntil([] {
        for (MaterialLibrary* library : Engine::Get().FindObjectsOfType<MaterialLibrary>())
          if (library->node()->name().find(GetParam().texture) != std::string::npos) return true;
        return false;
      }));
    }
    scene_->Step(2);
    gui_->GUICommand("LoadTileDemo1");
    ASSERT_TRUE(scene_->RunUntil(
        [&] { return ado_->tileManager && ado_->tileManager->cam && !gui_->m_DownloadRunning; }));
    scene_->Step(2);
    // The terrain's highlight at its weakest, as the options set it: the globe's land has none,
    // and the colours at the edge compare the two pictures under the same light.
    ASSERT_TRUE(gui_->OptionsSliderTileGlossMulti);
    gui_->OptionsSliderTileGlossMulti->SetValue(0);
    gui_->GUICommand("TileChangeGlossyStrength");
    gui_->GUICommand("TileCurvedSwitcher");
    scene_->Step();
    ASSERT_TRUE(ado_->tileManager->ShowSphere3DModels);
    ASSERT_TRUE(ado_->tileManager->CurvedTiles);
    EXPECT_TRUE(Log::ErrorLines().empty()) << Log::ErrorLines().front();
  }
  void TearDown() override {
    renderer_.reset();
    scene_.reset();
    RenderSettings::Reset();
    Log::SetEcho(true);
  }

  // The sphere camera straight over a place, drawn as the program draws its one camera.
  std::vector<uint8_t> DrawOver(float latitude, float longitude) {
    Node* camera = ado_->ActiveCamera.get();
    camera->SetPosition(SphereProjection::OnSphere(latitude, longitude, 0, 1) *
                        ((SphereProjection::kRadius + kCameraHeight) / SphereProjection::kRadius));
    camera->LookAt(Vec3(0), SphereProjection::OnSphere(90, 0, 0, 1));
    camera->GetComponent<Camera>()->Render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return renderer_->ReadFrame();
  }

  // The pixel where the camera shows a place on the ground.
  Vec2 PixelOf(float latitude, float longitude) const {
    const Vec3 p = ado_->ActiveCamera->GetComponent<Camera>()->WorldToScreenPoint(
        SphereProjection::OnSphere(latitude, longitude, 0, 1));
    return {p.x, p.y};
  }

  std::unique_ptr<test::MainScene> scene_;
  ApplicationData* ado_ = nullptr;
  GUIControl* gui_ = nullptr;
};

std::string Describe(const Vec4& c) {
  return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z) + ")";
}

bool IsLand(const Vec4& c) {
  return c.y > c.z || c.x > c.z;
}

TEST_P(CurvedViewRenderingTest, TheRegionSitsOnTheGlobeWithoutGapOrOffsetAtItsEdge) {
  const std::vector<uint8_t> withRegion = DrawOver(kViewLatitude, kEdgeLongitude);
  ado_->tileManager->CurvedTiles->SetActive(false);
  const std::vector<uint8_t> globeAlone = DrawOver(kViewLatitude, kEdgeLongitude);
  ado_->tileManager->CurvedTiles->SetActive(true);

  // East of the edge the picture is the globe's, pixel for pixel; west of it the region's.
  const Vec2 edgeSouth = PixelOf(kViewLatitude - 0.5f, kEdgeLongitude);
  const Vec2 edgeNorth = PixelOf(kViewLatitude + 0.5f, kEdgeLongitude);
  ASSERT_GT(edgeNorth.y, edgeSouth.y) << "north is up";
  const int edgeX = static_cast<int>(std::lround((edgeSouth.x + edgeNorth.x) / 2));
  ASSERT_GT(edgeX, kWidth / 4);
  ASSERT_LT(edgeX, kWidth * 3 / 4);
  int differing = 0, inside = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = edgeX + 2; x < kWidth; ++x)
      differing +=
          glm::length(Vec3(PixelAt(withRegion, x, y) - PixelAt(globeAlone, x, y))) > 3 / 255.0f;
    for (int x = 0; x < edgeX - 2; ++x)
      inside +=
          glm::length(Vec3(PixelAt(withRegion, x, y) - PixelAt(globeAlone, x, y))) > 3 / 255.0f;
  }
  EXPECT_EQ(differing, 0) << "pixels east of the region's edge that are not the globe's";
  // Its land, that is: its sea lies under the globe's.
  EXPECT_GT(inside, kWidth * kHeight / 16) << "the region's terrain is drawn west of its edge";

  // Along the edge the region's terrain just inside has the colour of the globe just outside
  // and of the globe it covers: land where the globe has land, sea where it has sea.
  for (const EdgeStretch& stretch : kStretches) {
    const int y0 = static_cast<int>(PixelOf(stretch.south, kEdgeLongitude).y) + 1;
    const int y1 = static_cast<int>(PixelOf(stretch.north, kEdgeLongitude).y) - 1;
    ASSERT_GT(y1 - y0, 10) << stretch.name;
    const Vec4 terrain = Mean(withRegion, edgeX - 7, y0, 6, y1 - y0);
    const Vec4 beside = Mean(withRegion, edgeX + 2, y0, 6, y1 - y0);
    const Vec4 under = Mean(globeAlone, edgeX - 7, y0, 6, y1 - y0);
    // Land and sea tell apart by their hues in the ramp's colours (the satellite picture's
    // forests are as blue as its sea): the region's terrain shows its land as land.
    EXPECT_EQ(IsLand(terrain), stretch.land) << stretch.name << ": " << Describe(terrain);
    if (GetParam().rampColours)
      for (const Vec4& c : {beside, under})
        EXPECT_EQ(IsLand(c), stretch.land) << stretch.name << ": " << Describe(c);
    if (stretch.land && !GetParam().rampColours) continue;
    EXPECT_LT(glm::length(Vec3(terrain - beside)), kBesideTolerance)
        << stretch.name << ": terrain " << Describe(terrain) << ", globe beside "
        << Describe(beside);
    EXPECT_LT(glm::length(Vec3(terrain - under)), kColourTolerance)
        << stretch.name << ": terrain " << Describe(terrain) << ", globe under " << Describe(under);
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, CurvedViewRenderingTest, ::testing::ValuesIn(kStyles),
                         test::CaseName());

}  // namespace
}  // namespace kst
