// A 3D region clicked through as a person does, over the built content: Sicily opened from the
// main menu's region list shows its place labels, and the tiles' cities toggle in the options
// takes them away and brings them back; the tour's region step shows its panel, the zoom hint
// until the view comes down, and ends with its button.
#include <gtest/gtest.h>

#include <string>

#include "core/ApplicationData.h"
#include "globe/RotatingCamera.h"
#include "markers/GPSMarker.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Toggle.h"
#include "support/ContentScene.h"
#include "tiles/TileManager.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

constexpr const char* kMenu = "Root/CanvasMainMenu/PanelMainMenu/MainMenuContent/";
constexpr const char* kOptions = "Root/CanvasInGameMenu/UI_InGameMenu/ButtonOptions";
constexpr const char* kTileOptions = "Root/CanvasInGameMenu/MenuOptionsTiles";
constexpr const char* kCitiesToggle =
    "Root/CanvasInGameMenu/MenuOptionsTiles/OptionsToggleCitiesTiles";
constexpr const char* kZoomIn = "Root/CanvasTileView/PanelOneFingerControl/ButtonZoomIn";
constexpr const char* kZoomHint = "Root/CanvasInGameMenu/UI_InGameMenu/TutorialZoomHint";
constexpr const char* kRegionPanel = "Root/CanvasInGameMenu/PanelInGameTutorial2";

class RegionWalk : public ContentScene<> {
 protected:
  // The region's place labels that are shown (active in the hierarchy) and those made at all.
  std::pair<int, int> PlaceLabels() const {
    Node* markers = Engine::Get().Find("StaticMarkers");
    int shown = 0, made = 0;
    if (!markers) return {0, 0};
    for (GPSMarker* m : markers->GetComponentsInChildren<GPSMarker>(true)) {
      ++made;
      if (m->node()->activeInHierarchy()) ++shown;
    }
    return {shown, made};
  }
};

TEST_F(RegionWalk, TheCitiesToggleTakesSicilysPlaceLabelsAwayAndBringsThemBack) {
  ASSERT_TRUE(OpenSicilyFromTheMenu());
  EXPECT_EQ(ado->m_SceneName, "loader_sizilien");
  EXPECT_TRUE(ui.InGlobeView());
  // The labels of the tiles around the middle of the island are made and shown.
  const auto [shown, made] = PlaceLabels();
  EXPECT_GT(made, 100);
  EXPECT_EQ(shown, made);

  ASSERT_TRUE(ui.Tap(kOptions));
  ASSERT_TRUE(ui.Shown(kTileOptions));
  EXPECT_TRUE(ui.OnScreen(kTileOptions));
  ASSERT_TRUE(ui.Tap(kCitiesToggle));
  EXPECT_EQ(PlaceLabels().first, 0);
  ASSERT_TRUE(ui.Tap(kCitiesToggle));
  EXPECT_EQ(PlaceLabels().first, PlaceLabels().second);
  EXPECT_TRUE(ado->gc->OptionsToggleCitiesTiles->isOn());
}

TEST_F(RegionWalk, TheToursRegionStepHintsAtZoomingUntilTheViewComesDownAndEndsWithItsButton) {
  ASSERT_TRUE(ui.Tap(std::string(kMenu) + "ButtonTutorial"));
  ASSERT_TRUE(ui.Tap("Root/CanvasMainMenu/PanelMainTutorial/ButtonTutorialNext"));
  const std::string globePanel = "Root/CanvasInGameMenu/PanelInGameTutorial";
  ASSERT_TRUE(scene.RunUntil([&] { return static_cast<bool>(ui.Shown(globePanel)); }));
  ASSERT_TRUE(ui.Tap(globePanel + "/ButtonTutorialNext"));
  ASSERT_TRUE(RegionOpen(scene));
  EXPECT_EQ(ado->m_SceneName, "loader_grandcanyon");
  ASSERT_TRUE(scene.RunUntil([&] { return static_cast<bool>(ui.Shown(kRegionPanel)); }));
  EXPECT_TRUE(ui.OnScreen(kRegionPanel));
  EXPECT_TRUE(ado->gc->TutorialMode);
  // High over the canyon the hint asks to come down; it goes once the view is below 25 units.
  EXPECT_TRUE(ui.Shown(kZoomHint));
  const RotatingCamera& camera = *ado->tileManager->cam;
  for (int taps = 0; taps < 20 && camera.m_CameraDistanceFromRotation >= 25; ++taps)
    ASSERT_TRUE(ui.Tap(kZoomIn, 10));
  ASSERT_LT(camera.m_CameraDistanceFromRotation, 25);
  EXPECT_TRUE(ui.NotShown(kZoomHint));

  ASSERT_TRUE(ui.Tap(std::string(kRegionPanel) + "/ButtonTutorialEnd"));
  EXPECT_TRUE(ui.NotShown(kRegionPanel));
  EXPECT_FALSE(ado->gc->TutorialMode);
  EXPECT_EQ(ado->m_SceneName, "loader_grandcanyon");
}

}  // namespace
}  // namespace kst::test
