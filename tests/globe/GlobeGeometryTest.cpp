// The globe's geography (GlobeGeometry) agrees with what the program draws: the built globe
// meshes put their places where it says, and the sun step's light falls straight onto the place
// it names.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/GlobeContent.h"
#include "core/ApplicationData.h"
#include "globe/GlobeGeometry.h"
#include "platform/bundle/FileBytes.h"
#include "platform/bundle/MeshData.h"
#include "platform/core/Log.h"
#include "platform/ui/Slider.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

TEST(GlobeGeometry, TheBuiltSurfaceMeshesPutEveryPlaceWhereTheGeometrySays) {
  if (!GlobeContent::Available()) GTEST_SKIP() << "globe content not built (scripts/content.sh)";
  // u runs west to east across each hemisphere, v from the south pole to the north pole.
  for (const auto& [file, westEdge] : {std::pair{"GlobeSurface_West.kmesh", -180.0f},
                                       std::pair{"GlobeSurface_East.kmesh", 0.0f}}) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(ReadFileBytes(GlobeContent::Dir() / "globe/meshes" / file, bytes, error,
                              std::uint64_t{1} << 26))
        << error;
    auto mesh = MeshData::Decode(bytes, error);
    ASSERT_TRUE(mesh) << error;
    ASSERT_EQ(mesh->uv.size(), mesh->vertices.size());
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
      const float latitude = mesh->uv[i].y * 180 - 90;
      const float longitude = westEdge + mesh->uv[i].x * 180;
      const Vec3 expected = 40.0f * GlobeGeometry::Direction(latitude, longitude);
      ASSERT_LT(glm::length(mesh->vertices[i] - expected), 1e-3f)
          << file << " vertex " << i << " at " << latitude << ", " << longitude;
    }
  }
}

// Day of the year on the date slider, the sun's rotation, and the place below the sun: the
// declination of that day and the longitude −rotation.
struct SunCase {
  float dateSlider;
  float sunRotation;
  float latitude;
  float longitude;
};

constexpr SunCase kSunCases[] = {
    {81, 0, -0.1f, 0},     // March equinox, noon in Greenwich
    {81, 90, -0.1f, -90},  // 18:00 in Greenwich: the sun over 90° W
    {172, -140, 23.5f, 140},
    {355, 170, -23.5f, -170},
};

TEST(GlobeGeometry, TheSunStepsLightShinesStraightDownOntoThePlaceBelowTheSun) {
  Log::SetEcho(false);
  MainScene scene;
  scene.Load();
  ASSERT_TRUE(scene.StartUp());
  GUIControl* gui = ApplicationData::GetADO()->gc.get();
  ASSERT_NE(gui, nullptr);
  gui->GUICommand("EnterGlobe2K");
  // The sun stands still: the speed slider's first step.
  ASSERT_TRUE(gui->OptionsSliderSunRotationSpeed && gui->OptionsSliderDate && gui->SunLight);
  gui->OptionsSliderSunRotationSpeed->SetValue(0);
  scene.Step();
  for (const SunCase& c : kSunCases) {
    gui->OptionsSliderDate->SetValue(c.dateSlider);
    gui->SunRotatonDegrees = c.sunRotation;
    scene.Step();
    const Vec3 towardSun = -(gui->SunLight->rotation() * kForward);
    const Vec3 place = GlobeGeometry::Direction(c.latitude, c.longitude);
    EXPECT_LT(Angle(towardSun, place), 0.2f)
        << "day " << c.dateSlider << ", rotation " << c.sunRotation;
  }
  Log::SetEcho(true);
}

}  // namespace
}  // namespace kst::test
