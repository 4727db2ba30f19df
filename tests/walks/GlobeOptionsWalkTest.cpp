// The globe view's options and map-style panel as a person uses them: "Rotate the globe" makes
// the globe turn by itself once it is left alone, and off again keeps it still; the panel's
// 2K/4K/8K choice changes the resolution under the style that is ticked, and the ticks follow
// what the globe shows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GlobeViewWalk.h"
#include "content/GlobeContent.h"
#include "core/ApplicationData.h"
#include "globe/MaterialLibrary.h"
#include "globe/RotatingCamera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/ui/Toggle.h"
#include "support/CaseName.h"
#include "support/ClickThrough.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

constexpr const char* kOptions = "Root/CanvasInGameMenu/UI_InGameMenu/ButtonOptions";
constexpr const char* kRotate = "Root/CanvasInGameMenu/MenuOptions/OptionsToggleRotate";
constexpr const char* kMaps = "Root/CanvasInGameMenu/UI_InGameMenu/UI_PanelGlobeMapSelectionSymbol";
constexpr const char* kPanel = "Root/CanvasInGameMenu/UI_InGameMenu/UI_PanelGlobeMapSelection";

class GlobeOptionsWalk : public GlobeViewWalk {
 protected:
  float Heading() const {
    const Vec3 at = ado->GlobalCamera->node()->position();
    return std::atan2(at.x, at.z) * kRad2Deg;
  }
  // Opens the options, taps "Rotate the globe" and closes them again; the pointer then rests
  // beside the globe.
  void TapRotate() {
    ASSERT_TRUE(ui.Tap(kOptions));
    ASSERT_TRUE(ui.Tap(kRotate));
    ASSERT_TRUE(ui.Tap(kOptions));
    ui.TapAt({60, 360});
  }
  bool Ticked(const std::string& toggle) const {
    const Node* node = ui.Find(std::string(kPanel) + "/" + toggle);
    return node && node->GetComponent<Toggle>()->isOn();
  }
  // A material library of that name is loaded (its node carries the name).
  static bool LibraryLoaded(const std::string& name) {
    for (const MaterialLibrary* library : Engine::Get().FindObjectsOfType<MaterialLibrary>())
      if (library->node()->name().find(name) != std::string::npos) return true;
    return false;
  }
};

TEST_F(GlobeOptionsWalk, RotateOnTurnsTheGlobeWhenLeftAloneAndOffKeepsItStill) {
  const RotatingCamera& orbit = *ado->GlobalCamera;
  ASSERT_FALSE(ui.Find(kRotate)->GetComponent<Toggle>()->isOn()) << "off when the program starts";
  float heading = Heading();
  scene.Step(int(orbit.IdleTime + 5) * 30);
  EXPECT_NEAR(Heading(), heading, 1e-3f) << "still while the option is off";

  TapRotate();
  EXPECT_TRUE(ado->gc->GlobeRotation);
  heading = Heading();
  scene.Step(int(orbit.IdleTime + 5) * 30);
  const float turned = std::remainder(Heading() - heading, 360.0f);
  EXPECT_GT(std::abs(turned), 2) << "the globe turns by itself once left alone";

  // Input stops it; it starts again only after the idle time.
  scene.PointAt({700, 400});
  scene.Step();
  heading = Heading();
  scene.Step(30);
  EXPECT_NEAR(Heading(), heading, 1e-3f);

  TapRotate();
  EXPECT_FALSE(ado->gc->GlobeRotation);
  heading = Heading();
  scene.Step(int(orbit.IdleTime + 5) * 30);
  EXPECT_NEAR(Heading(), heading, 1e-3f) << "still again";
}

struct ResolutionCase {
  const char* name;
  const char* style;       // the style toggle tapped first
  const char* resolution;  // then the resolution toggle
  ActiveGlobalTextureResolution base;
  const char* library;  // the library the globe then shows
};

const ResolutionCase kResolutionCases[] = {
    {"Satellite4K", "ToggleSurface", "Toggle4K", ActiveGlobalTextureResolution::Resolution_4K,
     "MatLibrary_4K"},
    {"Borders4K", "ToggleBorders", "Toggle4K", ActiveGlobalTextureResolution::Resolution_4K,
     "MatLibrary_Borders4K"},
    {"SeaFloor8K", "ToggleWaterless", "Toggle8K", ActiveGlobalTextureResolution::Resolution_8K,
     "MatLibrary_Sea8K"},
    {"Elevation2K", "ToggleASTER", "Toggle2K", ActiveGlobalTextureResolution::Resolution_2K,
     "MatLibrary_Aster2K"},
};

class MapResolutionWalk : public GlobeOptionsWalk,
                          public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(MapResolutionWalk, TheResolutionChangesUnderTheTickedStyle) {
  if (!GlobeContent::Available())
    GTEST_SKIP() << "the built content is missing (scripts/content.sh)";
  const ResolutionCase& c = GetParam();
  ASSERT_TRUE(ui.Tap(kMaps));
  ASSERT_TRUE(ui.Shown(kPanel));
  EXPECT_TRUE(ui.OnScreen(kPanel));
  EXPECT_TRUE(ui.ChildrenApart(std::string(kPanel) + "/MapResolutions"));
  EXPECT_TRUE(Ticked("MapResolutions/Toggle2K")) << "the globe view opens at 2K";
  ASSERT_TRUE(ui.Tap(std::string(kPanel) + "/MapStyles/" + c.style));
  ASSERT_TRUE(ui.Tap(std::string(kPanel) + "/MapResolutions/" + c.resolution));
  ASSERT_TRUE(
      scene.RunUntil([&] { return ado->BaseResolution == c.base && LibraryLoaded(c.library); }));
  scene.Step(3);
  EXPECT_TRUE(LibraryLoaded(c.library));
  EXPECT_TRUE(Ticked(std::string("MapStyles/") + c.style));
  EXPECT_TRUE(Ticked(std::string("MapResolutions/") + c.resolution));
  for (const char* other : {"Toggle2K", "Toggle4K", "Toggle8K"})
    if (std::string(other) != c.resolution)
      EXPECT_FALSE(Ticked(std::string("MapResolutions/") + other)) << other;
}

INSTANTIATE_TEST_SUITE_P(Panel, MapResolutionWalk, ::testing::ValuesIn(kResolutionCases),
                         CaseName());

// Entering the globe view shows the base imagery: the panel ticks Satellite and the resolution
// entered, whatever was ticked before.
TEST_F(GlobeOptionsWalk, ThePanelTicksWhatTheGlobeShows) {
  ASSERT_TRUE(ui.Tap(kMaps));
  ASSERT_TRUE(ui.Tap(std::string(kPanel) + "/MapStyles/ToggleASTER"));
  EXPECT_TRUE(Ticked("MapStyles/ToggleASTER"));
  ASSERT_TRUE(ui.Tap("Root/CanvasInGameMenu/UI_InGameMenu/ButtonMainMenu"));
  ASSERT_TRUE(ui.InMainMenu());
  ASSERT_TRUE(ui.Tap(kGlobeButton));
  ASSERT_TRUE(ui.Tap(kMaps));
  EXPECT_TRUE(Ticked("MapStyles/ToggleSurface"));
  EXPECT_FALSE(Ticked("MapStyles/ToggleASTER"));
  EXPECT_TRUE(Ticked("MapResolutions/Toggle2K"));
}

}  // namespace
}  // namespace kst::test
