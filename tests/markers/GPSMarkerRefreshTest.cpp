// One refresh of a marker: the distance gates, the priority table of city and feature labels,
// the tile toggles and the activity gates.
#include "MarkerScene.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Toggle.h"
#include "support/CaseName.h"

namespace kst::test {
namespace {

// Each test puts a marker in a chosen state, places the camera, calls UpdateMarker directly and
// reads back what is shown, so no ticks have to be counted. Distance and priority rows look at the
// label and the pin; the disaster and city mode tests look at whether the marker's own node is
// active. Drop-downs and toggles are set without notifying, so a change on screen comes from the
// refresh and not from a control's handler. Since several gates apply to one marker, each test
// holds the others open while it varies its own.
struct DistanceCase {
  const char* name;
  MarkerType kind;
  float d;  // camera distance from the label canvas
  float signDistance, lineDistance;
  bool labelBefore;
  bool label, pin;
};

// The satellite rows pin down the edges: 60 / 3 = 20 still shows with a line distance of 20 but
// hides with a sign distance of 20, so the first limit is inclusive and the second is not. At 2 a
// plain sign's label is left as it was, which is why labelBefore decides those two rows.
const DistanceCase kDistances[] = {
    // The near-hide rule of a sign applies only below an effective distance of 1.
    {"SignAt2KeepsAShownLabel", MarkerType::Sign, 2, 10, 25, true, true, true},
    {"SignAt2KeepsAHiddenLabel", MarkerType::Sign, 2, 10, 25, false, false, true},
    {"SignBelow1HidesLabelAndPin", MarkerType::Sign, 0.5f, 10, 25, true, false, false},
    {"SignInsideTheSignDistanceShows", MarkerType::Sign, 5, 10, 25, false, true, true},
    {"SignBeyondTheSignDistanceHides", MarkerType::Sign, 12, 10, 25, true, false, true},
    {"SignBeyondTheLineDistanceHides", MarkerType::Sign, 30, 40, 25, true, false, true},
    // A satellite sign counts a third of its distance.
    {"SignSatAt60Shows", MarkerType::SignSat, 60, 21, 20, false, true, true},
    {"SignSatAt60BeyondSignDistance", MarkerType::SignSat, 60, 20, 25, true, false, true},
    {"SignSatAt60BeyondLineDistance", MarkerType::SignSat, 60, 25, 19.9f, true, false, true},
    // A raised sign counts half; below 3 it hides label and pin.
    {"SignHighAt4IsEffectively2", MarkerType::SignHigh, 4, 10, 25, true, false, false},
    {"SignHighAt10Shows", MarkerType::SignHigh, 10, 10, 25, false, true, true},
};

class MarkerDistance : public MarkerScene, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(MarkerDistance, ShowsOrHidesLabelAndPin) {
  const DistanceCase& c = GetParam();
  orbit->MapSignDistance = c.signDistance;
  orbit->MapLineDistance = c.lineDistance;
  GPSMarker& m = Make(c.kind, 30, 40);
  // Mostly the opposite of the expected state, so that a pass shows the refresh really switched
  // the label.
  m.GPSCanvas->node()->SetActive(c.labelBefore);
  CameraAt(m, c.d);
  m.UpdateMarker();
  // The stored distance is the measured one, not the effective one: a satellite sign at 60 keeps
  // 60, not 20.
  EXPECT_NEAR(m.lastDistance, c.d, 1e-3f);
  EXPECT_EQ(LabelShown(m), c.label);
  EXPECT_EQ(PinShown(m), c.pin);
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkerDistance, ::testing::ValuesIn(kDistances), CaseName());

struct PriorityCase {
  const char* name;
  int priority;
  float a;
  bool tileScene, layer9;
  bool shown;
};

// Rows stand in pairs on either side of a limit: priority 10 shows at 14 and hides at 16, priority
// 1 shows at 4 and hides at 6. Layer 9 in a tile scene lifts the far limit of priority 20 at 40
// but not its near one at 11.5, and it is the only way priority 0 shows.
const PriorityCase kPriorities[] = {
    {"P20At20", 20, 20, false, false, true},
    {"P20CloserThan12Hides", 20, 11.5f, false, false, false},
    {"P20CloserThan12HidesInTiles", 20, 11.5f, true, true, false},
    {"P20At40Hides", 20, 40, false, false, false},
    {"P20At40OnLayer9InTiles", 20, 40, true, true, true},
    {"P20At40OffLayer9InTiles", 20, 40, true, false, false},
    {"P10At14", 10, 14, false, false, true},
    {"P10At16Hides", 10, 16, false, false, false},
    {"P9At13", 9, 13, false, false, true},
    {"P1At4", 1, 4, false, false, true},
    {"P1At6Hides", 1, 6, false, false, false},
    {"P0NeverOnTheGlobe", 0, 2, false, false, false},
    {"P0OnLayer9InTilesBelow25", 0, 24, true, true, true},
    {"P0OnLayer9InTilesAt26", 0, 26, true, true, false},
    {"P0OffLayer9InTiles", 0, 2, true, false, false},
    {"UnknownPriorityNever", 11, 2, true, true, false},
};

class CityTilesPriority : public MarkerScene, public ::testing::WithParamInterface<PriorityCase> {};

TEST_P(CityTilesPriority, FollowsTheTable) {
  const PriorityCase& c = GetParam();
  // Mode 9 admits every population in use here, so the city mode cannot hide a label that the
  // table would show.
  gc().CityDisplay->SetValueWithoutNotify(9);
  if (c.tileScene) {
    EnterTileScene();
    // Without this the tile toggle could hide the PPL label and mask the priority result.
    gc().OptionsToggleCitiesTiles->SetIsOnWithoutNotify(true);
  }
  GPSMarker& m = Make(MarkerType::CityTiles);
  m.Priority = c.priority;
  m.Population = 1000;
  m.Text_Content2 = "PPL";
  if (c.layer9) m.node()->SetLayer(9);
  CameraAt(m, c.a);
  m.UpdateMarker();
  EXPECT_EQ(LabelShown(m), c.shown);
  EXPECT_EQ(PinShown(m), c.shown);  // the pin follows the label
}

INSTANTIATE_TEST_SUITE_P(Cases, CityTilesPriority, ::testing::ValuesIn(kPriorities), CaseName());

struct ToggleCase {
  const char* name;
  bool cities, topography;
  const char* code;
  bool shown;
};

// The code picks the toggle: PPL and PPLC follow the cities toggle, while MT, MTS, LK and VLC
// follow the topography one. The mixed rows show that neither toggle affects the other group.
const ToggleCase kToggles[] = {
    {"BothOffHidesPlaces", false, false, "PPL", false},
    {"BothOffHidesFeatures", false, false, "MT", false},
    {"CitiesOffHidesPlaces", false, true, "PPLC", false},
    {"CitiesOffKeepsFeatures", false, true, "LK", true},
    {"TopographyOffKeepsPlaces", true, false, "PPL", true},
    {"TopographyOffHidesFeatures", true, false, "VLC", false},
    {"BothOn", true, true, "MTS", true},
};

class TileToggles : public MarkerScene, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(TileToggles, FilterTheLabelsOfATileScene) {
  const ToggleCase& c = GetParam();
  EnterTileScene();
  // The test supplies its own topography toggle, and has to do so before the refresh that reads
  // it.
  Node* topography = Node::Create("TestTopographyToggle");
  gc().OptionsToggleTopographyTiles = topography->AddComponent<Toggle>();
  gc().OptionsToggleCitiesTiles->SetIsOnWithoutNotify(c.cities);
  gc().OptionsToggleTopographyTiles->SetIsOnWithoutNotify(c.topography);
  GPSMarker& m = Make(MarkerType::CityTiles);
  // Priority 10 at a distance of 5 passes the priority table, leaving the toggles to decide.
  m.Priority = 10;
  m.Text_Content2 = c.code;
  CameraAt(m, 5);
  m.UpdateMarker();
  EXPECT_EQ(LabelShown(m), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, TileToggles, ::testing::ValuesIn(kToggles), CaseName());

// The toggle alone is not enough: the scene name must also be that of a globe view. One marker
// goes through menu, globe and toggle off, so the refresh has to be able to switch its own node on
// again as well as off.
TEST_F(MarkerScene, ADisasterMarkerStaysHiddenInTheMainMenuWithTheToggleOn) {
  ASSERT_TRUE(ado().m_SceneName.empty());
  gc().OptionsToggleDisasters->SetIsOnWithoutNotify(true);
  GPSMarker& m = Make(MarkerType::Disaster);
  EXPECT_FALSE(m.node()->activeSelf());
  m.node()->SetActive(false);
  CameraAt(m, 10);
  m.UpdateMarker();
  EXPECT_FALSE(m.node()->activeSelf());
  // In the globe view it shows, label facing the camera, and hides with the toggle off.
  ado().m_SceneName = "EnterGlobe2K";
  m.UpdateMarker();
  EXPECT_TRUE(m.node()->activeSelf());
  EXPECT_TRUE(LabelShown(m));
  // Takes effect only at the next refresh, because no handler is notified.
  gc().OptionsToggleDisasters->SetIsOnWithoutNotify(false);
  m.UpdateMarker();
  EXPECT_FALSE(m.node()->activeSelf());
}

TEST_F(MarkerScene, ACityLabelOutsideTheModeIsHiddenAtItsRefresh) {
  GPSMarker& m = Make(MarkerType::CityTiles);
  // Priority 10 seen from 5 units passes the distance table, so only the population band can hide
  // this marker.
  m.Priority = 10;
  m.Population = 200000;
  CameraAt(m, 5);
  gc().CityDisplay->SetValueWithoutNotify(7);  // 150,000 to 249,999
  m.UpdateMarker();
  EXPECT_TRUE(m.node()->activeSelf());
  // Mode 1 starts at a million, so 200,000 now falls outside it, and the whole node goes inactive
  // rather than just the label.
  gc().CityDisplay->SetValueWithoutNotify(1);
  m.UpdateMarker();
  EXPECT_FALSE(m.node()->activeSelf());
}

}  // namespace
}  // namespace kst::test
