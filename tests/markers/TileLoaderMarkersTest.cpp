// The region markers on the globe over the real main scene and the built catalogue: one marker per
// catalogue line, the region panel that a tap on a marker opens (its localised name and picture),
// a second tap that closes it, a tap on another region that switches it, and the panel's button
// that opens the region.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ApplicationData.h"
#include "globe/GlobeGeometry.h"
#include "globe/RotatingCamera.h"
#include "markers/GPSMarker.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetHitTest.h"
#include "support/CaseName.h"
#include "support/ContentScene.h"
#include "tiles/Tile.h"
#include "tiles/TileManager.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kGroup = "Root/StaticMarkersGlobal/MarkerGroupTiles";
constexpr const char* kPanel = "Root/CanvasInGameMenu/UI_InGameMenu/PanelTileLoaderInfo";

class TileLoaderMarkers : public ContentScene<> {
 protected:
  Node* Group() const { return ui.Find(kGroup); }
  size_t MarkerCount() const { return Group() ? Group()->childCount() : 0; }

  // Into the globe view, the camera close enough for the region markers to show.
  void EnterGlobe() {
    ASSERT_TRUE(scene.RunUntil([&] { return MarkerCount() >= 110; }));
    ASSERT_TRUE(ui.Tap("Root/CanvasMainMenu/PanelMainMenu/MainMenuContent/ButtonGlobe"));
    auto* orbit = ado->ActiveCamera->GetComponent<RotatingCamera>();
    ASSERT_NE(orbit, nullptr);
    orbit->TargetPosition = orbit->RotationPoint + Vec3(0, 0, -89);
    scene.Step(40);
    // A release of the pointer refreshes every marker (a tap on empty space).
    ui.TapAt(Vec2(640, 120));
  }

  // The screen point of a marker's button, when a tap there reaches that button.
  std::optional<Vec2> TapPoint(const GPSMarker& marker) const {
    const Node* button = marker.node()->FindChild("GPSCanvas/Button");
    const Camera* camera = ado->ActiveCamera ? ado->ActiveCamera->GetComponent<Camera>() : nullptr;
    if (!button || !button->activeInHierarchy() || !camera) return std::nullopt;
    const Vec3 p = camera->WorldToScreenPoint(button->position());
    const Vec2 point(p.x, p.y);
    const Selectable* top = WidgetHitTest::TopSelectable(point);
    if (p.z <= 0 || !top || top->node() != button) return std::nullopt;
    return point;
  }

  // The markers a tap can reach now, in catalogue order.
  std::vector<GPSMarker*> Tappable() const {
    std::vector<GPSMarker*> out;
    for (GPSMarker* m : Group()->GetComponentsInChildren<GPSMarker>(false))
      if (TapPoint(*m)) out.push_back(m);
    return out;
  }
};

TEST_F(TileLoaderMarkers, TheCatalogueMakesOneMarkerPerRegionWithItsNameAndLevel) {
  ASSERT_TRUE(scene.RunUntil([&] { return MarkerCount() >= 110; }));
  EXPECT_EQ(MarkerCount(), 110u);
  const Node* sicily = ui.Find(std::string(kGroup) + "/GPSMarker_TileLoader_Sizilien");
  ASSERT_NE(sicily, nullptr);
  const auto* marker = sicily->GetComponent<GPSMarker>();
  EXPECT_EQ(marker->GPSMarkerType, MarkerType::SignTileLoader);
  EXPECT_EQ(marker->Text_Content2, "loader_sizilien");
  EXPECT_EQ(marker->ASCIName, "LOADER_SIZILIEN");
  EXPECT_EQ(marker->Text_Headline, ado->Loka("LOADER_SIZILIEN"));
  EXPECT_NE(marker->Text_Headline, "[LOADER_SIZILIEN]");
  EXPECT_NEAR(marker->GPSLAT, 37.5f, 1e-4);
  EXPECT_NEAR(marker->GPSLON, -14, 1e-4);
  EXPECT_EQ(sicily->layer(), 5);
  EXPECT_EQ(Group()->parent()->name(), "StaticMarkersGlobal");
  // The icon is half-transparent white; the button over it stays a clear hit area.
  ASSERT_NE(marker->IconGraphic(), nullptr);
  EXPECT_EQ(marker->IconGraphic()->color, Vec4(1, 1, 1, 0.5f));
  const Node* button = sicily->FindChild("GPSCanvas/Button");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetComponent<Image>()->color.w, 0);
}

// A region marker made while the globe view shows (a catalogue that ends after the view was
// entered) shows its icon with its pin at once, not its pin alone until the next refresh.
TEST_F(TileLoaderMarkers, AMarkerMadeInTheGlobeViewShowsWholeAtOnce) {
  ASSERT_TRUE(ui.Tap("Root/CanvasMainMenu/PanelMainMenu/MainMenuContent/ButtonGlobe"));
  ASSERT_TRUE(ui.InGlobeView());
  // Where the globe view looks first (0° N, 61° W).
  gc->CreateTileLoaderData({"-61", "-2", "Late", "0", "loader_uk"});
  scene.Step(2);
  const Node* late = ui.Find(std::string(kGroup) + "/GPSMarker_TileLoader_Late");
  ASSERT_NE(late, nullptr);
  const auto* marker = late->GetComponent<GPSMarker>();
  ASSERT_TRUE(late->activeInHierarchy());
  ASSERT_FALSE(marker->hiddenByHorizon()) << "the camera faces the marker";
  EXPECT_TRUE(marker->GPSCanvas->node()->activeSelf()) << "the icon shows";
  EXPECT_TRUE(marker->goCylinder->activeSelf()) << "the pin shows";
}

TEST_F(TileLoaderMarkers, TapOpensThePanelASecondTapClosesItAnotherRegionSwitchesIt) {
  EnterGlobe();
  const std::vector<GPSMarker*> markers = Tappable();
  ASSERT_GE(markers.size(), 2u) << "no two region markers in reach of a tap";
  GPSMarker& first = *markers[0];
  GPSMarker& second = *markers[1];

  ui.TapAt(*TapPoint(first));
  EXPECT_TRUE(ui.Shown(kPanel));
  EXPECT_EQ(gc->TileLoaderActiveMarker.get(), &first);
  EXPECT_EQ(gc->TileLoaderText->text, ado->Loka(first.ASCIName));
  EXPECT_NE(gc->TileLoaderImage->sprite, nullptr) << "the region's picture";

  ui.TapAt(*TapPoint(first));
  EXPECT_TRUE(ui.NotShown(kPanel));

  ui.TapAt(*TapPoint(first));
  ASSERT_TRUE(ui.Shown(kPanel));
  const auto point = TapPoint(second);
  ASSERT_TRUE(point) << "the panel covers the second marker";
  ui.TapAt(*point);
  EXPECT_TRUE(ui.Shown(kPanel));
  EXPECT_EQ(gc->TileLoaderActiveMarker.get(), &second);
  EXPECT_EQ(gc->TileLoaderText->text, ado->Loka(second.ASCIName));
}

TEST_F(TileLoaderMarkers, ThePanelsButtonOpensTheRegion) {
  EnterGlobe();
  const std::vector<GPSMarker*> markers = Tappable();
  ASSERT_FALSE(markers.empty());
  ui.TapAt(*TapPoint(*markers[0]));
  const std::string level = markers[0]->Text_Content2;
  ASSERT_TRUE(ui.Tap(std::string(kPanel) + "/ButtonLoad"));
  EXPECT_EQ(ado->m_SceneName, level);
  ASSERT_TRUE(RegionOpen(scene));
  EXPECT_TRUE(ui.NotShown(kPanel));
  EXPECT_FALSE(ado->tileManager->m_Map.empty());
  EXPECT_TRUE(ui.InGlobeView());
}

TEST_F(TileLoaderMarkers, WithTheTilesToggleOffTheGroupIsHidden) {
  EnterGlobe();
  ASSERT_FALSE(Tappable().empty());
  ASSERT_TRUE(ui.Tap("Root/CanvasInGameMenu/UI_InGameMenu/ButtonOptions"));
  ASSERT_TRUE(ui.Tap("Root/CanvasInGameMenu/MenuOptions/OptionsToggleTiles"));
  EXPECT_FALSE(gc->GlobeTileLoader);
  EXPECT_FALSE(Group()->activeSelf());
  EXPECT_TRUE(Tappable().empty());
}

// A region in each quarter of the globe and one in Antarctica, opened from its marker: the
// globe turned to face it, its marker tapped, the panel's button.
struct QuarterCase {
  const char* name;
  const char* bundle;
  const char* region;  // the tile manager's node
  char ns, ew;         // the letters its tiles' names start their halves with
};

constexpr QuarterCase kQuarters[] = {
    {"north-east Japan", "loader_japan", "Japan", 'N', 'E'},
    {"north-west California", "loader_california", "California", 'N', 'W'},
    {"south-east New Zealand", "loader_newzealand", "NewZealand", 'S', 'E'},
    {"south-west Peru", "loader_peru", "Peru", 'S', 'W'},
    {"Antarctica1", "loader_antarctica1", "Antarctica1", 'S', 'W'},
};

class RegionOfEachQuarter : public TileLoaderMarkers,
                            public ::testing::WithParamInterface<QuarterCase> {};

TEST_P(RegionOfEachQuarter, OpensFromItsMarkerWithItsTiles) {
  const QuarterCase& c = GetParam();
  EnterGlobe();
  GPSMarker* marker = nullptr;
  for (GPSMarker* m : Group()->GetComponentsInChildren<GPSMarker>(true))
    if (m->Text_Content2 == c.bundle) marker = m;
  ASSERT_NE(marker, nullptr) << c.bundle;
  // The camera over the region's marker (its longitude is kept west-positive).
  auto* orbit = ado->ActiveCamera->GetComponent<RotatingCamera>();
  orbit->TargetPosition =
      orbit->RotationPoint + 89.0f * GlobeGeometry::Direction(marker->GPSLAT, -marker->GPSLON);
  scene.Step(40);
  ui.TapAt(Vec2(640, 700));  // a release refreshes the markers
  const std::optional<Vec2> point = TapPoint(*marker);
  ASSERT_TRUE(point.has_value()) << c.bundle << "'s marker cannot be tapped";
  ui.TapAt(*point);
  ASSERT_TRUE(ui.Tap(std::string(kPanel) + "/ButtonLoad"));
  EXPECT_EQ(ado->m_SceneName, c.bundle);
  ASSERT_TRUE(RegionOpen(scene));
  EXPECT_EQ(ado->tileManager->node()->name(), c.region);
  ASSERT_FALSE(ado->tileManager->m_Map.empty());
  for (const Ref<Tile>& tile : ado->tileManager->m_Map) {
    const std::string& name = tile->node()->name();
    EXPECT_EQ(name[0], c.ns) << name;
    EXPECT_EQ(name[3], c.ew) << name;
  }
  EXPECT_TRUE(ui.InGlobeView());
  EXPECT_TRUE(Log::ErrorLines().empty()) << Log::ErrorLines().front();
}

INSTANTIATE_TEST_SUITE_P(Regions, RegionOfEachQuarter, ::testing::ValuesIn(kQuarters), CaseName());

}  // namespace
}  // namespace kst::test
