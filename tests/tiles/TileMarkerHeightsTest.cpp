// The region's markers following the height factor and the label trigger of the tile manager, in
// the real main scene with the marker templates of its content.
#include <gtest/gtest.h>

#include <algorithm>

#include "RegionBed.h"
#include "markers/GPSMarker.h"
#include "markers/PlaceTable.h"
#include "platform/core/Clock.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "support/CaseName.h"

namespace kst::test {
namespace {

// A flat ground ten units across at local height h, facing up, as the tile's collider.
std::shared_ptr<Mesh> Ground(float h) {
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{-5, h, -5}, {-5, h, 5}, {5, h, -5}, {5, h, 5}});
  mesh->SetTriangles({0, 1, 2, 2, 1, 3});
  return mesh;
}

class TileMarkerHeights : public RegionBed {
 protected:
  // A marker of the template below a holder at world (x, 0, z) below `parent`.
  GPSMarker* AddMarker(const std::shared_ptr<NodeTemplate>& from, Node* parent, float x, float z) {
    Node* holder = Node::Create("Holder", parent);
    holder->SetPosition({x, 0, z});
    Node* copy = from->Instantiate(holder);
    return copy ? copy->GetComponent<GPSMarker>() : nullptr;
  }
  // The frame routine once more, with the factor set.
  void RunAtFactor(float factor) {
    manager->HightScale = factor;
    scene.Step();
  }
  // Steps frames until the engine's time is at least `seconds`.
  void StepToTime(double seconds) {
    while (Engine::Get().time() < seconds)
      scene.engine().Step(static_cast<float>(std::min(0.3, seconds - Engine::Get().time())));
  }
};

struct PinCase {
  const char* name;
  float factor;
  float pinHeight;    // the pin's vertical scale
  float labelHeight;  // the label canvas's local height
};

constexpr PinCase kPins[] = {
    {"1x", 1, 2.075f, 3.1f}, {"4x", 4, 2.3f, 3.4f}, {"10x", 10, 2.75f, 4},
    {"20x", 20, 3.5f, 5},    {"50x", 50, 5.75f, 8},
};

class TileMarkerPins : public TileMarkerHeights, public ::testing::WithParamInterface<PinCase> {};

TEST_P(TileMarkerPins, SignPinsStretchAndTheirLabelsRiseWithTheFactor) {
  AddTile("N00E000", 0, 0);
  StartRegion(Vec3(0));
  GPSMarker* sign = AddMarker(ado->MarkerSignTemplate, nullptr, 1, 1);
  ASSERT_NE(sign, nullptr);
  ado->MarkerList = std::vector<Ref<GPSMarker>>{Ref<GPSMarker>(sign)};
  RunAtFactor(GetParam().factor);
  auto* pin = sign->node()->GetComponentInChildren<MeshRenderer>(true);
  auto* canvas = sign->node()->GetComponentInChildren<Canvas>(true);
  ASSERT_NE(pin, nullptr);
  ASSERT_NE(canvas, nullptr);
  EXPECT_NEAR(pin->node()->localScale().y, GetParam().pinHeight, 1e-4);
  EXPECT_NEAR(pin->node()->localScale().x, 0.1f, 1e-6);
  EXPECT_NEAR(canvas->node()->localPosition().y, GetParam().labelHeight, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Cases, TileMarkerPins, ::testing::ValuesIn(kPins), CaseName());

TEST_F(TileMarkerHeights, DataMarkersStandAtTheirHeightTimesTheFactorAndKeepTheirLabel) {
  AddTile("N00E000", 0, 0);
  StartRegion(Vec3(0));
  GPSMarker* data = AddMarker(ado->MarkerTileDataTemplate, nullptr, 2, -3);
  ASSERT_NE(data, nullptr);
  data->TileHight = 0.25f;
  auto* canvas = data->node()->GetComponentInChildren<Canvas>(true);
  ASSERT_NE(canvas, nullptr);
  ado->MarkerList = std::vector<Ref<GPSMarker>>{};
  ado->MarkerListData = std::vector<Ref<GPSMarker>>{Ref<GPSMarker>(data)};
  RunAtFactor(20);
  const Vec3 holder = data->node()->parent()->localPosition();
  EXPECT_FLOAT_EQ(holder.x, 2);
  EXPECT_FLOAT_EQ(holder.y, 5);
  EXPECT_FLOAT_EQ(holder.z, -3);
  // A data marker in the main list stretches its pin but keeps its label at its kind's height
  // (3.1), where a sign's would rise to 8.
  ado->MarkerList = std::vector<Ref<GPSMarker>>{Ref<GPSMarker>(data)};
  RunAtFactor(50);
  EXPECT_FLOAT_EQ(canvas->node()->localPosition().y, 3.1f);
  auto* pin = data->node()->GetComponentInChildren<MeshRenderer>(true);
  ASSERT_NE(pin, nullptr);
  EXPECT_NEAR(pin->node()->localScale().y, 5.75f, 1e-4);
}

struct GroundCase {
  const char* name;
  float x, z;         // the label's holder, over the active tile at (0, 0, 0) or not
  float startHeight;  // TileHight before the frame
  float factor;
  float expected;  // TileHight after it
};

// The ground stands 0.3 units high; with the tiles stretched by the factor the ray meets it at
// 0.3 × factor, which the label keeps as 0.3.
constexpr GroundCase kGround[] = {
    {"over the active tile at 1x", 1, 2, 0, 1, 0.3f},
    {"over the active tile at 10x", -4, 4, 0, 10, 0.3f},
    {"lower edge included", -5, -5, 0, 4, 0.3f},
    {"upper x edge excluded", 5, 0, 0, 1, 0},
    {"upper z edge excluded", 0, 5, 0, 1, 0},
    {"measured already", 1, 1, 0.7f, 2, 0.7f},
    {"below the threshold is measured again", 1, 1, 0.0005f, 2, 0.3f},
};

class TileLabelGround : public TileMarkerHeights,
                        public ::testing::WithParamInterface<GroundCase> {};

TEST_P(TileLabelGround, CityLabelsOverTheActiveTileMeasureTheGroundOnce) {
  const GroundCase& c = GetParam();
  Tile* tile = AddTile("N00E000", 0, 0);
  tile->node()->GetComponent<MeshCollider>()->sharedMesh = Ground(0.3f);
  // A neighbour beyond the upper edges, without ground of its own.
  AddTile("S01W001", 10, 10);
  StartRegion(Vec3(0));
  ASSERT_EQ(manager->m_ActiveTile.get(), tile);
  GPSMarker* label = AddMarker(ado->MarkerTileCityTemplate, nullptr, c.x, c.z);
  ASSERT_NE(label, nullptr);
  label->TileHight = c.startHeight;
  ado->MarkerList = std::vector<Ref<GPSMarker>>{Ref<GPSMarker>(label)};
  RunAtFactor(c.factor);
  EXPECT_NEAR(label->TileHight, c.expected, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Cases, TileLabelGround, ::testing::ValuesIn(kGround), CaseName());

TEST_F(TileMarkerHeights, AMeasuredLabelStandsOnceItsHeightAboveTheGroundAtEveryFactor) {
  AddTile("N00E000", 0, 0);
  StartRegion(Vec3(0));
  Node* markers = Node::Create("StaticMarkers");
  manager->StaticMarkers = markers;
  GPSMarker* label = AddMarker(ado->MarkerTileCityTemplate, markers, 1, 1);
  ASSERT_NE(label, nullptr);
  label->Text_Headline = "Catania";
  label->Text_Content2 = "PPLA2";
  label->Population = 300000;
  label->TileHight = 0.02f;
  ado->UpdateMarkerList();
  for (float factor : {1.0f, 10.0f, 50.0f}) {
    manager->HightScale = factor;
    label->InitMarker();
    label->UpdateMarker();
    EXPECT_NEAR(label->node()->position().y, 0.02f * factor, 1e-5) << factor;
  }
}

// A group of one tile's place labels below StaticMarkers/TilePlaces, asleep as the region content
// has it.
PlaceTable* AddPlaces(Node* tilePlaces, const std::string& tile, float lat, float lon, float h) {
  Node* group = Node::Create("Places_" + tile, tilePlaces);
  group->SetActive(false);
  auto* table = group->AddComponent<PlaceTable>();
  table->FlatMap = true;
  table->Names = {"Place " + tile};
  table->AsciiNames = table->Names;
  table->FeatureCodes = {"PPL"};
  table->TimeZones = {""};
  table->Latitudes = {lat};
  table->Longitudes = {lon};
  table->Populations = {20000};
  table->Elevations = {0};
  table->DEMs = {0};
  table->Priorities = {6};
  table->TileHights = {h};
  return table;
}

TEST_F(TileMarkerHeights, OnlyThePlacesOfTilesNearTheTargetAreMadeOnTheFlatMap) {
  AddTile("N00E000", 0, 0);
  AddTile("N05E005", -50, -50);
  Node* markers = Node::Create("StaticMarkers");
  Node* tilePlaces = Node::Create("TilePlaces", markers);
  // Without a template of their own: the main scene's city label.
  AddPlaces(tilePlaces, "N00E000", 0.3f, 0.6f, 0.05f);
  AddPlaces(tilePlaces, "N05E005", 5.5f, 5.5f, 0.1f);
  manager->StaticMarkers = markers;
  StartRegion(Vec3(1, 0, 1), 30);
  EXPECT_EQ(Engine::Get().Find("Place_Place N05E005"), nullptr);
  Node* near = Engine::Get().Find("Place_Place N00E000");
  ASSERT_NE(near, nullptr);
  // At its place in the flat world, on the tile content's layer, in the marker list.
  EXPECT_NEAR(near->position().x, -1, 1e-5);
  EXPECT_NEAR(near->position().z, 2, 1e-5);
  EXPECT_EQ(near->layer(), 9);
  auto* marker = near->GetComponentInChildren<GPSMarker>(true);
  ASSERT_NE(marker, nullptr);
  EXPECT_FLOAT_EQ(marker->TileHight, 0.05f);
  EXPECT_EQ(marker->GPSMarkerType, MarkerType::CityTiles);
  // Shown as the tiles' cities toggle says; its canvas mirrored to read right facing the camera.
  ASSERT_NE(gc->OptionsToggleCitiesTiles.get(), nullptr);
  EXPECT_EQ(marker->node()->activeSelf(), gc->OptionsToggleCitiesTiles->isOn());
  ASSERT_NE(marker->GPSCanvas.get(), nullptr);
  EXPECT_EQ(marker->GPSCanvas->node()->localScale(), Vec3(-1, 1, 1));
  ASSERT_TRUE(ado->MarkerList.has_value());
  EXPECT_TRUE(std::any_of(ado->MarkerList->begin(), ado->MarkerList->end(),
                          [&](const Ref<GPSMarker>& m) { return m.get() == marker; }));
  // The far tile's places wake once the target comes near them.
  MoveTo(Vec3(-48, 0, -48), 20);
  EXPECT_NE(Engine::Get().Find("Place_Place N05E005"), nullptr);
}

struct TriggerCase {
  const char* name;
  double park;  // seconds since start-up when the camera comes close (not a multiple of 5)
  double at;    // seconds since start-up of the frame
  float zoom;   // the camera's height over its target
  bool moved;   // the target moved since the last preparation
  bool fires;
};

constexpr TriggerCase kTriggers[] = {
    {"on a multiple of five, close, moved", 8.5, 10.05, 8, true, true},
    {"within the same second", 13.5, 15.9, 8, true, true},
    {"between the multiples", 11.2, 14.9, 8, true, false},
    {"too far from the ground", 8.5, 10.05, 10, true, false},
    {"target where it was", 8.5, 10.05, 8, false, false},
};

class TileLabelTrigger : public TileMarkerHeights,
                         public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TileLabelTrigger, PreparesTheLabelsNearTheTargetEveryFiveSeconds) {
  const TriggerCase& c = GetParam();
  AddTile("N00E000", 0, 0);
  Node* markers = Node::Create("StaticMarkers");
  // The places wait inactive until a preparation wakes them, as the region content has them.
  Node* group = Node::Create("Places", markers);
  group->SetActive(false);
  GPSMarker* near = AddMarker(ado->MarkerTileCityTemplate, group, 3, 0);
  GPSMarker* far = AddMarker(ado->MarkerTileCityTemplate, group, 6, 0);
  ASSERT_NE(near, nullptr);
  ASSERT_NE(far, nullptr);
  for (GPSMarker* m : {near, far}) {
    m->Text_Headline = "Place";
    m->Text_Content2 = "PPL";
  }
  manager->StaticMarkers = markers;
  StartRegion(Vec3(0), 30);
  // Parked away from the multiples of five, with the last preparation somewhere.
  StepToTime(c.park);
  const Vec3 last = c.moved ? Vec3(50, 0, 50) : Vec3(0);
  manager->LabelUpdateLastCamTargetPos = last;
  camera->node()->SetPosition(Vec3(0, c.zoom, 0));
  scene.Step();
  StepToTime(c.at);
  scene.Step(3);
  // Set up: its label carries its name; beyond the preparation's five units it is not.
  EXPECT_EQ(!near->LabelText()->text.empty(), c.fires);
  EXPECT_TRUE(far->LabelText()->text.empty());
  EXPECT_EQ(manager->LabelUpdateLastCamTargetPos, c.fires ? Vec3(0) : last);
  if (c.fires) {
    EXPECT_EQ(manager->LabelUpdateLastActiveTile.get(), manager->m_ActiveTile.get());
    EXPECT_FALSE(manager->LabelUpdateRunning);  // cleared when the preparation ended
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TileLabelTrigger, ::testing::ValuesIn(kTriggers), CaseName());

}  // namespace
}  // namespace kst::test
