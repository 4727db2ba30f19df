// Markers whose foot turns behind the globe: their pin and label hide while the globe is between
// them and the camera, and come back as the last refresh left them.
#include <cmath>

#include "MarkerScene.h"
#include "markers/GlobeHorizon.h"
#include "support/CaseName.h"

namespace kst::test {
namespace {

TEST(GlobeHorizon, APointIsHiddenFromTheHorizonOn) {
  const Vec3 eye(0, 0, -120);
  const float horizon = std::acos(40.0f / 120);  // angle from the eye's direction
  auto at = [](float angle) { return Vec3(std::sin(angle), 0, -std::cos(angle)); };
  EXPECT_FALSE(BehindGlobeHorizon(Vec3(0), at(0), eye));
  EXPECT_FALSE(BehindGlobeHorizon(Vec3(0), at(horizon - 0.01f), eye));
  EXPECT_TRUE(BehindGlobeHorizon(Vec3(0), at(horizon + 0.01f), eye));
  EXPECT_TRUE(BehindGlobeHorizon(Vec3(0), at(3.1f), eye));
  // The globe's centre need not be the origin; the direction need not be of unit length.
  EXPECT_FALSE(BehindGlobeHorizon(Vec3(5, 0, 0), 3.0f * at(0), eye + Vec3(5, 0, 0)));
  EXPECT_TRUE(BehindGlobeHorizon(Vec3(5, 0, 0), 3.0f * at(2), eye + Vec3(5, 0, 0)));
}

// The top of a pin 5 units tall (a region marker's) seen from 80 units: the globe's outline is
// 30° from the eye's axis, and the top of a pin standing 40° round or more shows beyond it.
TEST(GlobeHorizon, APinsTopIsSeenAgainstTheGlobeOnlyInsideItsOutline) {
  const Vec3 eye(0, 0, -80);
  auto top = [](float degrees, float radius = 45) {
    const float a = glm::radians(degrees);
    return Vec3(std::sin(a), 0, -std::cos(a)) * radius;
  };
  struct Case {
    float degrees, radius;
    bool seen;
  };
  const Case cases[] = {
      {0, 45, true},   {20, 45, true},   {30, 45, true},   {40, 45, false},   {55, 45, false},
      {90, 45, false}, {150, 45, false}, {180, 45, false}, {45, 40.1f, true}, {70, 40.1f, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SeenAgainstGlobe(Vec3(0), top(c.degrees, c.radius), eye), c.seen)
        << c.degrees << " degrees round, radius " << c.radius;
  // Off the origin, the same.
  const Vec3 shift(3, -7, 11);
  EXPECT_TRUE(SeenAgainstGlobe(shift, top(20) + shift, eye + shift));
  EXPECT_FALSE(SeenAgainstGlobe(shift, top(55) + shift, eye + shift));
  // A point behind the eye never is.
  EXPECT_FALSE(SeenAgainstGlobe(Vec3(0), Vec3(0, 0, -90), eye));
}

// Counts how often its node is switched on and off.
class SwitchCounter final : public Component {
  KST_COMPONENT(SwitchCounter)
 public:
  void OnEnable() override { ++switches; }
  void OnDisable() override { ++switches; }
  int switches = 0;
};

struct HorizonCase {
  const char* name;
  MarkerType kind;
  bool tileScene;
  bool hides;      // whether the far side hides pin and label
  bool tallHides;  // whether a top past the rim hides them while the foot faces the camera
};

const HorizonCase kHorizonCases[] = {
    {"Sign", MarkerType::Sign, false, true, false},
    {"City", MarkerType::City, false, true, false},
    // A satellite's sign hangs in the sky: past the rim is where it may show.
    {"SignSat", MarkerType::SignSat, false, true, false},
    {"SignHigh", MarkerType::SignHigh, false, true, true},
    {"Disaster", MarkerType::Disaster, false, true, true},
    {"RegionMarker", MarkerType::SignTileLoader, false, true, true},
    // These hang below nodes that the scene or a tile map places, not on the globe.
    {"CityTilesLabel", MarkerType::CityTiles, false, false, false},
    {"TileDataMarker", MarkerType::DataMarkerTile, false, false, false},
    // In a tile scene nothing stands on the globe.
    {"SignInATileScene", MarkerType::Sign, true, false, false},
};

class MarkerBehindTheGlobe : public MarkerScene, public ::testing::WithParamInterface<HorizonCase> {
 protected:
  // The test camera `distance` from the globe's centre, `degrees` round from the marker's foot
  // (about the globe's vertical axis: the marker stands on the equator).
  void CameraRound(const GPSMarker& m, float degrees, float distance = 120) {
    const Vec3 up = m.node()->up();
    const float a = glm::radians(degrees);
    const Vec3 side = glm::normalize(glm::cross(kUp, up));
    cameraNode->SetPosition((up * std::cos(a) + side * std::sin(a)) * distance);
  }
};

TEST_P(MarkerBehindTheGlobe, HidesPinAndLabelAndGivesThemBack) {
  const HorizonCase& c = GetParam();
  if (c.tileScene) {
    EnterTileScene();
  } else {
    ado().m_SceneName = "Earth2K";  // the globe view: the feed's and regions' markers show
  }
  orbit->MapSignDistance = 1000;
  orbit->MapLineDistance = 1000;
  GPSMarker& m = Make(c.kind, 0, -20);
  CameraRound(m, 10);
  m.UpdateMarker();
  const bool label = LabelShown(m);
  const bool pin = PinShown(m);
  if (c.hides) ASSERT_TRUE(label && pin) << "the refresh shows what the camera faces";
  // Each tick follows the camera: past the horizon (70.5° round at 120 units) and back.
  CameraRound(m, 80);
  m.Tick();
  EXPECT_EQ(LabelShown(m), label && !c.hides);
  EXPECT_EQ(PinShown(m), pin && !c.hides);
  EXPECT_EQ(m.hiddenByHorizon(), c.hides);
  // A refresh while behind keeps them hidden, without switching them on and off on the way
  // (each switch runs the enable and disable of everything below).
  auto* pinSwitches = m.goCylinder->AddComponent<SwitchCounter>();
  auto* labelSwitches = m.GPSCanvas->node()->AddComponent<SwitchCounter>();
  const int pinBefore = pinSwitches->switches, labelBefore = labelSwitches->switches;
  m.UpdateMarker();
  EXPECT_EQ(LabelShown(m), label && !c.hides);
  EXPECT_EQ(PinShown(m), pin && !c.hides);
  EXPECT_EQ(pinSwitches->switches, pinBefore);
  EXPECT_EQ(labelSwitches->switches, labelBefore);
  // 55° round the foot faces the camera (the horizon is 70.5° round), but the top of a pin 5
  // units tall shows past the rim (the outline is 19.5° off the eye's axis, that top 21.4°).
  CameraRound(m, 55);
  m.Tick();
  EXPECT_EQ(LabelShown(m), label && !c.tallHides);
  EXPECT_EQ(PinShown(m), pin && !c.tallHides);
  EXPECT_EQ(m.hiddenByHorizon(), c.tallHides);
  CameraRound(m, 30);
  m.Tick();
  EXPECT_EQ(LabelShown(m), label);
  EXPECT_EQ(PinShown(m), pin);
  EXPECT_FALSE(m.hiddenByHorizon());
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkerBehindTheGlobe, ::testing::ValuesIn(kHorizonCases),
                         CaseName());

// What the refresh hid stays hidden when the marker comes round again.
TEST_F(MarkerScene, AMarkerComesBackAsItsRefreshLeftIt) {
  orbit->MapSignDistance = 10;
  orbit->MapLineDistance = 25;
  GPSMarker& m = Make(MarkerType::Sign, 0, -20);
  cameraNode->SetPosition(m.node()->up() * 120.0f);
  m.UpdateMarker();  // far beyond the line distance: the label is hidden, the pin shown
  ASSERT_FALSE(LabelShown(m));
  ASSERT_TRUE(PinShown(m));
  cameraNode->SetPosition(m.node()->up() * -120.0f);
  m.Tick();
  EXPECT_FALSE(PinShown(m));
  cameraNode->SetPosition(m.node()->up() * 120.0f);
  m.Tick();
  EXPECT_FALSE(LabelShown(m));
  EXPECT_TRUE(PinShown(m));
}

}  // namespace
}  // namespace kst::test
