// The globe view entered in the program's first frame (`--command EnterGlobe2K@1`), before
// start-up has read the settings file: the view shows at once, and the saved layer options
// (clouds, night lights) apply as soon as they are read.
#include <gtest/gtest.h>

#include <string>

#include "core/ApplicationData.h"
#include "platform/render/MeshRenderer.h"
#include "support/CaseName.h"
#include "support/ClickThrough.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

struct Layers {
  const char* name;
  bool clouds;
  bool lights;
};
constexpr Layers kLayers[] = {
    {"CloudsOff", false, true}, {"LightsOff", true, false}, {"BothOff", false, false}};

std::string Settings(const Layers& l) {
  return std::string("ToggleAir=") + (l.clouds ? "1" : "0") +
         "\nToggleLights=" + (l.lights ? "1" : "0") +
         "\nToggleDisasters=1\nDropdownCityDisplay=3\nSliderSunRotationSpeed=1\nSliderDate=172\n"
         "SliderTimeZone=11\nToggleCitiesTiles=1\nToggleDisasterTiles=1\nSliderTileHightMulti=2\n"
         "SliderTileBumpMulti=1\nSliderTileGlossMulti=1\nSliderTileGlossPoint=1\n"
         "SliderTileLightDir=0\nToggleTiles=1\nSelectedLanguage=1\nAlternativeSteering=1\n"
         "CacheAutoClear=0\n";
}

class EarlyGlobe : public ::testing::TestWithParam<Layers> {};

TEST_P(EarlyGlobe, TheSavedLayersApplyToTheGlobeEnteredInTheFirstFrame) {
  const Layers& l = GetParam();
  MainScene scene;
  ClickThrough ui(scene);
  ui.SetScreen(1280, 720);
  scene.WriteSettings(Settings(l));
  scene.Load();
  ApplicationData::GetADO()->GetComponent<GUIControl>()->GUICommand("EnterGlobe2K");
  scene.Step();
  EXPECT_TRUE(ui.InGlobeView()) << "the view shows at once, not the main menu first";
  ASSERT_TRUE(scene.StartUp());
  scene.Step();
  const Node* clouds = ui.Find("Root/GlobeBase/globe/Clouds");
  const Node* lights = ui.Find("Root/GlobeBase/globe/Lights");
  ASSERT_TRUE(clouds && lights);
  EXPECT_EQ(clouds->activeSelf(), l.clouds);
  EXPECT_EQ(lights->GetComponent<MeshRenderer>()->enabled(), l.lights);
  EXPECT_TRUE(ui.InGlobeView());
}

INSTANTIATE_TEST_SUITE_P(FirstFrame, EarlyGlobe, ::testing::ValuesIn(kLayers), CaseName());

// On the first start there is no settings file: reading it switches the one-finger control on,
// which belongs to the region views and must not come up over the globe entered in the first
// frame.
TEST(EarlyGlobeFirstStart, TheGlobeViewShowsNoRegionControls) {
  MainScene scene;
  ClickThrough ui(scene);
  ui.SetScreen(1280, 720);
  scene.Load();
  ApplicationData::GetADO()->GetComponent<GUIControl>()->GUICommand("EnterGlobe2K");
  scene.Step();
  ASSERT_TRUE(scene.StartUp());
  scene.Step(5);
  EXPECT_TRUE(ui.InGlobeView());
  EXPECT_TRUE(ui.NoneShown({"Root/CanvasTileView/PanelOneFingerControl",
                            "Root/CanvasInGameMenu/UI_InGameMenu/UISymbolGoogleMaps",
                            "Root/CanvasInGameMenu/UI_InGameMenu/TileCurvedSwitcherPanel"}));
}

}  // namespace
}  // namespace kst::test
