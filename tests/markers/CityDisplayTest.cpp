// The city display by the drop-down's ten modes, label preparation in batches, and the pin
// combiner's sixteen cells.
#include <algorithm>

#include "MarkerScene.h"
#include "markers/CityDisplay.h"
#include "markers/MarkerOptimizer.h"
#include "platform/core/Log.h"
#include "platform/render/MeshFilter.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Dropdown.h"
#include "support/CaseName.h"

namespace kst::test {
namespace {

// One population under one mode, judged by two rules that treat the limits in opposite ways. With
// the range 500000 to 1000000 of mode 5, a city of 1000000 is shown by the first rule and refused
// by the second, while one of 500000 is refused by the first and allowed by the second.
struct ModeCase {
  const char* name;
  int mode;
  int population;
  bool checked;  // shown by CheckCityLabel (min < p <= max)
  bool allowed;  // allowed by ShowCityMarkerOnMap (lower bounds inclusive)
};

// Most rows sit exactly on a limit, where the two rules part. In mode 9 the lower limit is zero:
// population 0 passes only the inclusive rule, 1 passes both and -1 neither.
const ModeCase kModes[] = {
    {"Mode0Million", 0, 1000000, false, false},
    {"Mode1Million", 1, 1000000, false, true},
    {"Mode5Million", 5, 1000000, true, false},
    {"Mode1HalfMillion", 1, 500000, false, false},
    {"Mode2HalfMillion", 2, 500000, false, true},
    {"Mode5HalfMillion", 5, 500000, false, true},
    {"Mode6HalfMillion", 6, 500000, true, false},
    {"Mode3QuarterMillion", 3, 250000, false, true},
    {"Mode7QuarterMillion", 7, 250000, true, false},
    {"Mode8HundredThousand", 8, 100000, false, true},
    {"Mode9Zero", 9, 0, false, true},
    {"Mode9One", 9, 1, true, true},
    {"Mode9Negative", 9, -1, false, false},
};

class CityDisplayMode : public MarkerScene, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(CityDisplayMode, CheckCityLabelAndShowCityMarkerOnMap) {
  const ModeCase& c = GetParam();
  Node* markerGroup = Node::Create("MarkerGroup", group);
  GPSMarker& m = Make(MarkerType::CityTiles, 0, 0, markerGroup);
  m.Population = c.population;
  ado().MarkerList = std::vector<Ref<GPSMarker>>{Ref<GPSMarker>(&m)};
  gc().CityDisplay->SetValueWithoutNotify(c.mode);
  // The marker starts in the opposite of the expected state, so the check passes only if the
  // command really switched it.
  m.node()->SetActive(!c.checked);
  gc().GUICommand("CityDisplay");
  EXPECT_EQ(m.node()->activeSelf(), c.checked);
  EXPECT_EQ(gc().ShowCityMarkerOnMap(m), c.allowed);
}

INSTANTIATE_TEST_SUITE_P(Cases, CityDisplayMode, ::testing::ValuesIn(kModes), CaseName());

// The marker with "PCLI" is a country and is shown whatever its population, which this test never
// sets. Only mode 0 hides it.
TEST_F(MarkerScene, CountriesShowInEveryModeButZeroOtherKindsAreLeftAlone) {
  Node* markerGroup = Node::Create("MarkerGroup", group);
  GPSMarker& country = Make(MarkerType::CityTiles, 0, 0, markerGroup);
  country.Text_Content2 = "PCLI";
  GPSMarker& sign = Make(MarkerType::Sign, 0, 0, markerGroup);
  ado().MarkerList = std::vector<Ref<GPSMarker>>{Ref<GPSMarker>(&country), Ref<GPSMarker>(&sign)};
  for (int mode = 1; mode <= 9; ++mode) {
    // Hidden again before each mode; otherwise the display left by one mode would pass for the
    // work of the next.
    country.node()->SetActive(false);
    gc().CityDisplay->SetValueWithoutNotify(mode);
    gc().UpdateCityDisplay();
    EXPECT_TRUE(country.node()->activeSelf()) << mode;
  }
  gc().CityDisplay->SetValueWithoutNotify(0);
  gc().UpdateCityDisplay();
  EXPECT_FALSE(country.node()->activeSelf());
  EXPECT_FALSE(sign.node()->activeSelf());  // mode 0 hides all below "MarkerGroup"
  gc().CityDisplay->SetValueWithoutNotify(9);
  gc().UpdateCityDisplay();
  EXPECT_FALSE(sign.node()->activeSelf());  // not a city label: stays hidden
}

// Twelve markers lie one unit from the camera and three lie fifty away, all below "Places"; one
// more sits in each of the two feed groups, close to the camera. Those last two show that the
// group's name keeps them out, not their distance.
TEST_F(MarkerScene, LabelPreparationSetsUpFiveMarkersPerStepAndSkipsTheFeedGroups) {
  Node* root = Node::Create("TestMarkerRoot");
  Node* places = Node::Create("Places", root);
  Node* disasters = Node::Create("MarkerGroupDisaster", root);
  Node* loaders = Node::Create("MarkerGroupTiles", root);
  std::vector<GPSMarker*> near, far, feed;
  // Markers made inactive so that their own set-up does not run.
  auto make = [&](Node* parent, float x) {
    Node* n = ado().MarkerTileCityTemplate->Instantiate(parent);
    n->SetActive(false);
    n->SetPosition({x, 0, 0});
    auto* m = n->GetComponent<GPSMarker>();
    m->Population = 1000;  // allowed in mode 9
    return m;
  };
  for (int i = 0; i < 12; ++i) near.push_back(make(places, 1));
  for (int i = 0; i < 3; ++i) far.push_back(make(places, 50));
  feed.push_back(make(disasters, 1));
  feed.push_back(make(loaders, 1));
  gc().CityDisplay->SetValueWithoutNotify(9);
  ado().ActiveCamera = cameraNode;
  cameraNode->SetPosition({0, 0, 0});
  auto initialised = [](const std::vector<GPSMarker*>& list) {
    return std::count_if(list.begin(), list.end(), [](GPSMarker* m) { return m->InitDone; });
  };
  ado().PrepareLabels(root, 20, false);
  // The first batch is set up inside the call itself, before any frame has run.
  EXPECT_EQ(initialised(near), 5);
  // 0.02 s pass within a frame of 33 ms: five more per frame.
  Step();
  EXPECT_EQ(initialised(near), 10);
  // Two markers are left for these three frames. The spare frames would also reveal a far or feed
  // marker being set up late.
  Step(3);
  EXPECT_EQ(initialised(near), 12);
  EXPECT_EQ(initialised(far), 0);
  EXPECT_EQ(initialised(feed), 0);
  // The helper made this marker inactive, so the preparation must have switched it on again.
  EXPECT_TRUE(near.back()->node()->activeSelf());
}

// A position and the combiner node that must take it. Longitude counts positive to the west here,
// so -10 is ten degrees east.
struct CellCase {
  const char* name;
  float lat, lonWest;
  const char* node;
};

// The rows come in close pairs around the limits: 45/90 goes to another cell than 44.99/89.99, and
// -45/-90 to another than -44.9/-89.9. The row 0/0 shares its cell with 44.99/89.99.
const CellCase kCells[] = {
    {"Lat45Lon90", 45, 90, "Globe_MeshCombiner"},
    {"Lat0Lon0", 0, 0, "Globe_MeshCombiner4"},
    {"Lat44Lon89", 44.99f, 89.99f, "Globe_MeshCombiner4"},
    {"LatMinus45LonMinus90", -45, -90, "Globe_MeshCombiner13"},
    {"LatMinus44LonMinus89", -44.9f, -89.9f, "Globe_MeshCombiner16"},
    {"Lat50LonMinus10", 50, -10, "Globe_MeshCombiner10"},
    {"LatMinus10Lon100", -10, 100, "Globe_MeshCombiner7"},
};

class CombinerCellOfPosition : public ::testing::TestWithParam<CellCase> {};

TEST_P(CombinerCellOfPosition, TakesTheMarkersOfItsBand) {
  const CellCase& c = GetParam();
  const int cell = CombinerCellOf(c.lat, c.lonWest);
  // A negative index stops the test here, before it is used to read the table of cells.
  ASSERT_GE(cell, 0);
  EXPECT_EQ(kCombinerCells[cell].name, c.node);
}

INSTANTIATE_TEST_SUITE_P(Cases, CombinerCellOfPosition, ::testing::ValuesIn(kCells), CaseName());

// No marker is made, yet every cell must get its node with a mesh filter and the log must hold
// sixteen lines, so an empty cell is not skipped.
TEST_F(MarkerScene, OptimizeMarkerMakesSixteenNodesAlsoWithoutMarkers) {
  Log::Clear();
  ado().OptimizeMarker();
  int counted = 0;
  for (const kst::CombinerCell& cell : kCombinerCells) {
    Node* n = Engine::Get().Find(cell.name);
    ASSERT_TRUE(n) << cell.name;
    EXPECT_TRUE(n->GetComponent<MeshFilter>());
    // The text after the name matters: "Globe_MeshCombiner" is also the beginning of
    // "Globe_MeshCombiner4", and the name alone would count the lines of other cells as well.
    const std::string line = std::string(cell.name) + " - Try Combining MeshCount: ";
    counted += std::count_if(Log::Lines().begin(), Log::Lines().end(),
                             [&](const std::string& l) { return l.starts_with(line); });
  }
  EXPECT_EQ(counted, 16);
}

}  // namespace
}  // namespace kst::test
