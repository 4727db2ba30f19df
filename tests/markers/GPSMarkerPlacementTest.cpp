// Where a marker points after its set-up, and the degrees-minutes-seconds conversion of the
// periodic tick.
#include <cmath>

#include "MarkerScene.h"
#include "markers/GpsString.h"
#include "support/CaseName.h"

namespace kst::test {
namespace {

// Builds one marker for each placement or text row and checks the state its set-up or tick leaves
// behind. The placement rows compare the node's up axis with a hand-worked direction and with the
// static formula, so the two ways of getting it cannot drift apart. The text rows hand a string to
// the marker, run one tick and read the converted pair. The last two tests cover the tick count
// over a whole refresh period and the normalised text that precedes the numbers.
struct PlacementCase {
  const char* name;
  // Longitude counts positive to the west, so -179.75 means 179.75 degrees east.
  float lat, lonWest;
  Vec3 up;  // in the group's frame
};

// Serves as both sine and cosine of 45 degrees. It must stay above the table, which reads it
// during initialisation in order of definition.
const float kS = std::sin(glm::radians(45.0f));
// The equator rows fix a quarter-degree offset: the angle from forward towards right is lonWest +
// 179.75, so -89.75 gives 90 degrees, which is right, and 0.25 gives 180, which is back.
const PlacementCase kPlacements[] = {
    {"NorthPole", 90, 0, {0, 1, 0}},
    {"NorthPoleAnyLongitude", 90, 123.4f, {0, 1, 0}},
    {"SouthPole", -90, 50, {0, -1, 0}},
    {"EquatorAtMinus179_75IsForward", 0, -179.75f, {0, 0, 1}},
    {"EquatorAt90_25IsRight", 0, -89.75f, {1, 0, 0}},
    {"EquatorAt0_25IsBack", 0, 0.25f, {0, 0, -1}},
    {"Lat45AtMinus179_75", 45, -179.75f, {0, kS, kS}},
};

class MarkerPlacement : public MarkerScene, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(MarkerPlacement, TheUpAxisPointsAtThePosition) {
  const PlacementCase& c = GetParam();
  GPSMarker& m = Make(MarkerType::Sign, c.lat, c.lonWest);
  ASSERT_TRUE(m.InitDone);
  const Vec3 up = m.node()->up();
  EXPECT_NEAR(up.x, c.up.x, 1e-4f);
  EXPECT_NEAR(up.y, c.up.y, 1e-4f);
  EXPECT_NEAR(up.z, c.up.z, 1e-4f);
  const Vec3 formula = GPSMarker::PlacementUp(c.lat, c.lonWest);
  EXPECT_NEAR(glm::length(formula - up), 0, 1e-4f);
  // The label sits out along that axis (40.75 units for a sign).
  EXPECT_NEAR(glm::length(m.GPSCanvas->node()->position() - up * 40.75f), 0, 1e-3f)
      << m.GPSCanvas->node()->localPosition().y << " " << m.GPSCanvas->node()->position().y;
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkerPlacement, ::testing::ValuesIn(kPlacements), CaseName());

struct DmsCase {
  const char* name;
  const char* text;
  bool valid;
  float lat = 0, lon = 0;
};

// Worked row: 51 + 30/60 + 26.5/3600 = 51.50736, and 7/60 + 39.9/3600 = 0.12775, positive for
// west. Rows marked invalid leave lat and lon at zero, and the test does not read them.
const DmsCase kDms[] = {
    {"NorthWest", "51\u00B030'26.5\"N 0\u00B07'39.9\"W", true, 51.50736f, 0.12775f},
    {"NorthEast", "51\u00B030'26.5\"N 0\u00B07'39.9\"E", true, 51.50736f, -0.12775f},
    {"NorthOst", "51\u00B030'26.5\"N 0\u00B07'39.9\"O", true, 51.50736f, -0.12775f},
    {"TwoApostrophesAreSeconds", "51\u00B030'26.5''N 0\u00B07'39.9''W", true, 51.50736f, 0.12775f},
    {"SouthEast", "33\u00B052'4.3\"S 151\u00B012'26.4\"E", true, -33.86786f, -151.20733f},
    {"OnlyOneHalf", "51\u00B030'26.5\"N", false},
    {"NoMinutes", "51\u00B026.5\"N 0\u00B039.9\"W", false},
    {"Words", "somewhere near London", false},
    {"Empty", ";", false},
    {"HugeDegrees", "99999999999\u00B01'1\"N 0\u00B01'1\"W", false},
};

class DmsConversion : public MarkerScene, public ::testing::WithParamInterface<DmsCase> {};

TEST_P(DmsConversion, TheTickConvertsOrKeepsThePreviousResult) {
  const DmsCase& c = GetParam();
  GPSMarker& m = Make(MarkerType::Sign, 10, 20);
  // A pair no row converts to, so an untouched result can be told from a fresh one.
  m.LONLATFromGPSString = {7, 8};
  m.GPSString = c.text;
  const int before = m.counter();
  m.Tick();
  EXPECT_TRUE(m.GPSString.empty());
  // The counting goes on whatever the text was.
  EXPECT_EQ(m.counter(), (before + 1) % GPSMarker::kTicksPerRefresh);
  // Despite the member's name, x holds the latitude and y the longitude.
  const Vec2 want = c.valid ? Vec2(c.lat, c.lon) : Vec2(7, 8);
  EXPECT_NEAR(m.LONLATFromGPSString.x, want.x, 1e-4f);
  EXPECT_NEAR(m.LONLATFromGPSString.y, want.y, 1e-4f);
  // The marker does not move.
  EXPECT_FLOAT_EQ(m.GPSLAT, 10);
  EXPECT_FLOAT_EQ(m.GPSLON, 20);
}

INSTANTIATE_TEST_SUITE_P(Cases, DmsConversion, ::testing::ValuesIn(kDms), CaseName());

TEST_F(MarkerScene, AMalformedPositionNeverStopsTheRefreshOfEvery31stTick) {
  GPSMarker& m = Make(MarkerType::Sign);
  CameraAt(m, 5);
  // Stops one tick short of the refresh, so lastDistance must still be 0 although the camera
  // already stands 5 units away.
  for (int i = 0; i < GPSMarker::kTicksPerRefresh - 1; ++i) {
    m.GPSString = i % 2 ? "rubbish" : "1\u00B0|2'\"";
    m.Tick();
  }
  EXPECT_EQ(m.lastDistance, 0);
  // Hemisphere letters without numbers arrive on the very tick that refreshes; the distance must
  // still be measured and the counter wrap to 0.
  m.GPSString = "N S E W O";
  m.Tick();
  EXPECT_NEAR(m.lastDistance, 5, 1e-3f);
  EXPECT_EQ(m.counter(), 0);
}

TEST(GpsStringForm, NotesTheHemispheresAndSplitsTheHalves) {
  // The escape takes exactly four hex digits, so the 7 after 00B0 is the minutes, not part of the
  // character.
  const GpsStringForm form = NormaliseGpsString("51\u00B030'26.5''N 0\u00B07'39.9''W");
  EXPECT_EQ(form.text, "51|30|26.5;0|7|39.9;");
  EXPECT_TRUE(form.north);
  EXPECT_TRUE(form.west);
  EXPECT_FALSE(form.south);
  EXPECT_FALSE(form.east);
}

}  // namespace
}  // namespace kst::test
