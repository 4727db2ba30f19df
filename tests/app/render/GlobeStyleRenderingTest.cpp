// The four map styles' 2K globes on the real content, in the real main scene: each loaded by its
// command, the sun set through the sun step's options, the camera turned to a place by the
// globe's geography, drawn off-screen on Mesa and judged by the colour in the middle of the
// picture. Skipped when the globe content is not built (scripts/content.sh).
#include <epoxy/gl.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RenderingFixture.h"
#include "content/GlobeContent.h"
#include "core/ApplicationData.h"
#include "globe/GlobeGeometry.h"
#include "globe/GlobeSceneCommands.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/scene/Node.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "support/CaseName.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

struct Place {
  const char* name;
  float latitude;
  float longitude;
};

constexpr Place kSahara{"the Sahara", 23, 10};
constexpr Place kPacific{"the Pacific", 0, -150};
constexpr Place kGreenland{"Greenland", 72, -40};
constexpr Place kEurope{"the Rhine and Ruhr", 51, 7};
constexpr Place kJapan{"Tokyo", 35.7f, 139.7f};

// What the colour of a place must look like, judged from its brightness (the mean of r, g and b,
// 0–1) and its chromaticity (r, g and b over their sum, which the strength of the light does not
// change): warmth is red less blue, spread the largest less the smallest of the three. An ASTER
// look instead is the band of elevations that the colour reads back to, by chromaticity, on the
// style's ramp (content/globe/aster-ramp.json).
struct Look {
  const char* name;
  float minBrightness, maxBrightness;
  float minWarmth, maxWarmth;
  float maxSpread;
  bool asterRamp;
  float minMetres, maxMetres;
};

constexpr Look kSand{"sand", 0.35f, 1, 0.08f, 1, 1, false, 0, 0};
constexpr Look kDeepWater{"dark blue water", 0, 0.3f, -1, -0.2f, 1, false, 0, 0};
constexpr Look kIce{"white ice", 0.7f, 1, -0.05f, 0.05f, 0.05f, false, 0, 0};
// The dry sea floor of content/globe/sea-floor-ramp.json: dull grey-brown, never blue.
constexpr Look kSeaFloor{"dry sea floor", 0.1f, 0.65f, 0, 0.12f, 0.08f, false, 0, 0};
constexpr Look kAsterSea{"the ASTER ramp's sea", 0, 1, -1, 1, 1, true, -11000, -10};
constexpr Look kAsterLowland{"the ASTER ramp's lowland", 0, 1, -1, 1, 1, true, 0, 1500};
constexpr Look kAsterHighland{"the ASTER ramp's high ground", 0, 1, -1, 1, 1, true, 1500, 4500};

struct StyleRow {
  const char* command;
  Place place;
  const Look* look;
};

constexpr StyleRow kStyleRows[] = {
    {"LoadEarth2K", kSahara, &kSand},
    {"LoadEarth2K", kPacific, &kDeepWater},
    {"LoadEarth2K", kGreenland, &kIce},
    {"LoadEarth2KBorders", kSahara, &kSand},
    {"LoadEarth2KBorders", kPacific, &kDeepWater},
    {"LoadEarth2KBorders", kGreenland, &kIce},
    {"LoadEarth2KSea", kSahara, &kSand},
    {"LoadEarth2KSea", kPacific, &kSeaFloor},
    {"LoadEarth2KSea", kGreenland, &kIce},
    {"LoadASTER2K", kSahara, &kAsterLowland},
    {"LoadASTER2K", kPacific, &kAsterSea},
    {"LoadASTER2K", kGreenland, &kAsterHighland},
};

// The globe scenes' camera stays this far from the centre, as the scenes place it.
constexpr float kCameraDistance = 120;
// The date slider's day of the June solstice: the sun over the tropic of Cancer, Greenland in
// daylight all day.
constexpr float kJuneSolstice = 172;
// For the colours the sun stands this many degrees of longitude east of the place (the morning
// there): high enough to light it well, and far enough from the camera that the sea's glint
// lies beside the middle of the picture.
constexpr float kSunEastOfPlace = 45;

float Brightness(const Vec4& c) {
  return (c.x + c.y + c.z) / 3;
}

// Whether a colour has a look; `why` tells what was measured.
bool HasLook(const Look& look, const Vec4& color, std::string* why) {
  const float sum = color.x + color.y + color.z;
  const Vec3 chroma = sum > 0 ? Vec3(color) / sum : Vec3(1.0f / 3);
  if (look.asterRamp) {
    static const std::optional<test::AsterRamp> ramp = test::AsterRamp::Load();
    if (!ramp) {
      *why = "the ASTER ramp can't be read";
      return false;
    }
    const float metres = ramp->ElevationByChromaticity({color.x, color.y, color.z});
    *why = "reads back as " + std::to_string(metres) + " m";
    return metres >= look.minMetres && metres <= look.maxMetres;
  }
  const float brightness = Brightness(color);
  const float warmth = chroma.x - chroma.z;
  const float spread = std::fmax(chroma.x, std::fmax(chroma.y, chroma.z)) -
                       std::fmin(chroma.x, std::fmin(chroma.y, chroma.z));
  *why = "brightness " + std::to_string(brightness) + ", warmth " + std::to_string(warmth) +
         ", spread " + std::to_string(spread);
  return brightness >= look.minBrightness && brightness <= look.maxBrightness &&
         warmth >= look.minWarmth && warmth <= look.maxWarmth && spread <= look.maxSpread;
}

std::string Describe(const Vec4& c) {
  return "rgb (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z) +
         ")";
}

// One style per parameter: its globe-scene command.
class GlobeStyleRenderingTest : public test::RenderingFixture,
                                public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    StartMainScene(kWidth, kHeight);
    if (IsSkipped() || HasFatalFailure()) return;
    gui_ = ApplicationData::GetADO()->gc.get();
    ASSERT_NE(gui_, nullptr);
    ASSERT_NO_FATAL_FAILURE(LoadStyle(GetParam()));
  }
  void TearDown() override { StopMainScene(); }

  // The globe view, then the style's globe scene from its bundle; the clouds switched off
  // through their option and the sun held still at the June solstice.
  void LoadStyle(const char* command) {
    const GlobeSceneCommands::Entry* entry = GlobeSceneCommands::Find(command);
    ASSERT_NE(entry, nullptr) << command;
    gui_->GUICommand("EnterGlobe2K");
    gui_->GUICommand(command);
    Engine& engine = scene_->engine();
    for (int frame = 0; frame < 200 && engine.activeScene().name() != entry->scene; ++frame)
      scene_->Step();
    ASSERT_EQ(engine.activeScene().name(), entry->scene) << command;
    ASSERT_TRUE(ApplicationData::GetADO()->ActiveCamera);
    ASSERT_TRUE(gui_->OptionsToggleAir && gui_->OptionsToggleLights && gui_->SunLight);
    ASSERT_TRUE(gui_->OptionsSliderSunRotationSpeed && gui_->OptionsSliderDate);
    gui_->OptionsToggleAir->SetIsOn(false);
    gui_->OptionsSliderSunRotationSpeed->SetValue(0);
    gui_->OptionsSliderDate->SetValue(kJuneSolstice);
    scene_->Step();
    EXPECT_TRUE(Log::ErrorLines().empty()) << Log::ErrorLines().front();
  }

  // The sun's rotation that puts it over a longitude (0 is noon in Greenwich, 90 the sun over
  // 90° W), kept within the calendar the sun step reads it in.
  void PutSunOver(float longitude) {
    gui_->SunRotatonDegrees = std::remainder(-longitude, 360.0f);
    scene_->Step();
  }

  void SetLights(bool on) { gui_->OptionsToggleLights->SetIsOn(on); }

  // The scene's camera over a place, looking at the centre, drawn as the program's screenshots
  // draw one camera.
  std::vector<uint8_t> DrawOver(const Place& place, float distance = kCameraDistance) {
    Node* camera = ApplicationData::GetADO()->ActiveCamera.get();
    camera->SetPosition(distance * GlobeGeometry::Direction(place.latitude, place.longitude));
    camera->LookAt(Vec3(0));
    camera->GetComponent<Camera>()->Render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return renderer_->ReadFrame();
  }

  // Mean colour of the 6 × 6 pixels in the middle: about 4° of the globe across.
  static Vec4 Middle(const std::vector<uint8_t>& rgba) {
    return Mean(rgba, kWidth / 2 - 3, kHeight / 2 - 3, 6, 6);
  }
  // The middle half of the picture (the lit face's middle when the sun is above the camera).
  static std::vector<uint8_t> MiddleHalf(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out;
    for (int y = kHeight / 4; y < kHeight * 3 / 4; ++y) {
      const auto row = rgba.begin() + (static_cast<ptrdiff_t>(y) * kWidth + kWidth / 4) * 4;
      out.insert(out.end(), row, row + kWidth / 2 * 4);
    }
    return out;
  }

  GUIControl* gui_ = nullptr;
};

TEST_P(GlobeStyleRenderingTest, ShowsTheSaharaThePacificAndGreenlandWhereTheyLie) {
  for (const StyleRow& row : kStyleRows) {
    if (std::string(row.command) != GetParam()) continue;
    PutSunOver(row.place.longitude + kSunEastOfPlace);
    const Vec4 color = Middle(DrawOver(row.place));
    std::string why;
    EXPECT_TRUE(HasLook(*row.look, color, &why))
        << row.place.name << " should look like " << row.look->name << ", but its "
        << Describe(color) << " has " << why;
  }
}

TEST_P(GlobeStyleRenderingTest, NightLightsShowOnTheNightSideOnly) {
  for (const Place& city : {kEurope, kJapan}) {
    // Noon at the city: the lights layer adds nothing to the lit face.
    PutSunOver(city.longitude);
    SetLights(true);
    const auto day = DrawOver(city);
    SetLights(false);
    const auto dayWithoutLights = DrawOver(city);
    EXPECT_EQ(DifferingPixels(MiddleHalf(day), MiddleHalf(dayWithoutLights), 2), 0)
        << city.name << " by day";

    // Midnight at the city: the sun over the other side of the Earth.
    PutSunOver(city.longitude + 180);
    const auto nightWithoutLights = DrawOver(city);
    SetLights(true);
    const auto night = DrawOver(city);
    const float noon = Brightness(Middle(dayWithoutLights));
    const float dark = Brightness(Middle(nightWithoutLights));
    const float lit = Brightness(Middle(night));
    EXPECT_LT(dark, noon * 0.4f) << city.name << " at night is dark";
    EXPECT_GT(lit, dark + 0.04f) << city.name << "'s lights shine at night";
  }
}

// Each hemisphere has pictures of its own: where they meet on the meridian of Greenwich, neither
// may blend in the far edge of the other (180°).
TEST_P(GlobeStyleRenderingTest, TheHemispheresMeetWithoutASeam) {
  const Place greenwichInTheSahara{"the Sahara on the meridian of Greenwich", 25, 0};
  PutSunOver(greenwichInTheSahara.longitude + kSunEastOfPlace);
  // 4 units over the ground: one pixel is about 0.035° across, a texel of the 2K pictures five.
  const auto close = DrawOver(greenwichInTheSahara, 44);
  const Vec4 seam = Mean(close, kWidth / 2 - 1, kHeight / 4, 2, kHeight / 2);
  const Vec4 west = Mean(close, kWidth / 2 - 16, kHeight / 4, 4, kHeight / 2);
  const Vec4 east = Mean(close, kWidth / 2 + 12, kHeight / 4, 4, kHeight / 2);
  const Vec4 beside = (west + east) * 0.5f;
  EXPECT_LT(glm::length(Vec3(seam - beside)), 0.03f)
      << "the meridian " << Describe(seam) << " beside " << Describe(beside);
}

INSTANTIATE_TEST_SUITE_P(TwoK, GlobeStyleRenderingTest,
                         ::testing::Values("LoadEarth2K", "LoadEarth2KBorders", "LoadEarth2KSea",
                                           "LoadASTER2K"),
                         test::CaseName());

// The sky is the same behind every style: one globe scene stands for all (the content tests
// check each scene's camera).
class GlobeSceneSkyRenderingTest : public GlobeStyleRenderingTest {};

// Around the globe the scene shows the main scene's star sky, which the sun step turns with the
// time of day; without it the scene would clear to plain black.
TEST_P(GlobeSceneSkyRenderingTest, TheStarSkyShowsAroundTheGlobeAndTurnsWithTheSun) {
  // From this far away the globe covers the middle fifth of the picture's height (the scene's
  // camera sees 40 degrees of it).
  constexpr float kFar = 400;
  const float globeRadius =
      kHeight / 2.0f * std::tan(std::asin(40 / kFar)) / std::tan(20 * kDeg2Rad);
  const auto skyOf = [&](const std::vector<uint8_t>& rgba) {
    std::vector<Vec4> pixels;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (std::hypot(x + 0.5f - kWidth / 2.0f, y + 0.5f - kHeight / 2.0f) > globeRadius + 3)
          pixels.push_back(PixelAt(rgba, x, y));
    return pixels;
  };
  PutSunOver(0);
  const std::vector<Vec4> noon = skyOf(DrawOver(kSahara, kFar));
  PutSunOver(90);
  const std::vector<Vec4> evening = skyOf(DrawOver(kSahara, kFar));
  ASSERT_EQ(noon.size(), evening.size());
  size_t lit = 0, turned = 0;
  for (size_t i = 0; i < noon.size(); ++i) {
    lit += Brightness(noon[i]) > 2 / 255.0f;
    turned += glm::length(Vec3(noon[i] - evening[i])) > 4 / 255.0f;
  }
  // Stars and the Milky Way light about a third of the sky's pixels; six hours later most of them
  // show another part of the sky.
  EXPECT_GT(lit, noon.size() / 10) << "of " << noon.size() << " pixels of sky";
  EXPECT_GT(turned, noon.size() / 10) << "of " << noon.size() << " pixels of sky";
}

INSTANTIATE_TEST_SUITE_P(OneScene, GlobeSceneSkyRenderingTest, ::testing::Values("LoadEarth2K"),
                         test::CaseName());

}  // namespace
}  // namespace kst
