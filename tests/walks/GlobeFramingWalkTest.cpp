// The whole globe is on the screen when a globe view opens, whatever the window's shape: a
// portrait phone screen is narrower than it is high, and the camera keeps its vertical field of
// view, so the view starts further out there.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GlobeViewWalk.h"
#include "content/GlobeContent.h"
#include "core/ApplicationData.h"
#include "globe/GlobeGeometry.h"
#include "platform/render/Camera.h"
#include "platform/scene/Node.h"
#include "support/CaseName.h"
#include "support/ClickThrough.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

struct FramingCase {
  const char* name;
  int width, height;
  const char* tab;     // empty: the Globe button
  const char* button;  // below the content panel
};

constexpr FramingCase kFramingCases[] = {
    {"GlobeIn1280x720", 1280, 720, "", "ButtonGlobe"},
    {"GlobeIn800x600", 800, 600, "", "ButtonGlobe"},
    {"GlobeIn640x360", 640, 360, "", "ButtonGlobe"},
    {"GlobeInPortrait720x1280", 720, 1280, "", "ButtonGlobe"},
    {"GlobeInPortrait1080x2340", 1080, 2340, "", "ButtonGlobe"},
    {"BordersSceneInPortrait720x1280", 720, 1280, "TabBorders", "GroupBorders/ButtonBorders2K"},
    {"BordersSceneIn1280x720", 1280, 720, "TabBorders", "GroupBorders/ButtonBorders2K"},
};

class GlobeFramingWalk : public ::testing::TestWithParam<FramingCase> {};

TEST_P(GlobeFramingWalk, TheWholeGlobeIsOnTheScreenWhenTheViewOpens) {
  const FramingCase& c = GetParam();
  if (*c.tab && !GlobeContent::Available())
    GTEST_SKIP() << "the built content is missing (scripts/content.sh)";
  MainScene scene;
  ClickThrough ui(scene);
  ui.SetScreen(c.width, c.height);
  ASSERT_TRUE(scene.LoadAndStartUp());
  std::vector<std::string> taps;
  if (*c.tab) taps.push_back(std::string("SlideViewMainMenu/") + c.tab);
  taps.push_back(c.button);
  ASSERT_TRUE(OpenViewFromMenu(scene, ui, taps));
  scene.Step(10);

  // Every point of the globe's surface (the globe node of the view: the root globe, or the
  // globe scene's own) projects inside the screen, and the globe is not lost in it either.
  const ApplicationData* ado = ApplicationData::GetADO();
  const Camera* camera = ado->ActiveCamera->GetComponent<Camera>();
  ASSERT_NE(camera, nullptr);
  const Vec3 centre = ado->gc->Globe ? ado->gc->Globe->position() : Vec3(0);
  float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
  for (int lat = -90; lat <= 90; lat += 3)
    for (int lon = -180; lon < 180; lon += 3) {
      const Vec3 p = camera->WorldToScreenPoint(
          centre + GlobeGeometry::Direction(float(lat), float(lon)) * GlobeGeometry::kRadius);
      ASSERT_GT(p.z, 0) << "behind the camera";
      left = std::min(left, p.x);
      right = std::max(right, p.x);
      bottom = std::min(bottom, p.y);
      top = std::max(top, p.y);
    }
  EXPECT_GE(left, 0);
  EXPECT_LE(right, float(c.width));
  EXPECT_GE(bottom, 0);
  EXPECT_LE(top, float(c.height));
  const float across = std::min(right - left, top - bottom);
  EXPECT_GT(across, 0.5f * float(std::min(c.width, c.height))) << "the globe fills the view";
}

INSTANTIATE_TEST_SUITE_P(Screens, GlobeFramingWalk, ::testing::ValuesIn(kFramingCases), CaseName());

}  // namespace
}  // namespace kst::test
