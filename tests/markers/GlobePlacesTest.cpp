// The world's places (the content build's table; the stand-in's few where it has not run) over
// the real main scene, as a person reaches them: the globe view from the main menu's button, and
// the options' city drop-down with each of its ten modes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/GlobeContent.h"
#include "core/ApplicationData.h"
#include "markers/GPSMarker.h"
#include "platform/scene/Engine.h"
#include "platform/scenefile/StateDump.h"
#include "platform/ui/Dropdown.h"
#include "support/CaseName.h"
#include "support/ClickThrough.h"
#include "support/MainScene.h"

namespace kst::test {
namespace {

constexpr const char* kButtonGlobe =
    "Root/CanvasMainMenu/PanelMainMenu/MainMenuContent/ButtonGlobe";
constexpr const char* kButtonOptions = "Root/CanvasInGameMenu/UI_InGameMenu/ButtonOptions";
constexpr const char* kCityDisplay = "Root/CanvasInGameMenu/MenuOptions/CityDisplay";
constexpr const char* kPlaces = "Root/StaticMarkersGlobal/GlobePlaces";

class GlobePlaces : public ::testing::Test {
 protected:
  void SetUp() override {
    ui.SetScreen(1280, 720);
    scene.UseWorldPlaces();
    scene.Load();
    ASSERT_TRUE(scene.StartUp());
    ASSERT_TRUE(ui.Tap(kButtonGlobe));
    ASSERT_TRUE(ui.InGlobeView());
  }
  GPSMarker* Marker(const std::string& name) {
    Node* n = ui.Find(std::string(kPlaces) + "/Place_" + name + "/MarkerGroup/GPSMarker_" + name);
    return n ? n->GetComponent<GPSMarker>() : nullptr;
  }
  MainScene scene;
  ClickThrough ui{scene};
};

struct CityCase {
  const char* name;
  const char* place;
  float lat, lon;  // GeoNames, degrees north and east
};

const CityCase kCities[] = {
    {"Paris", "Paris", 48.85341f, 2.3488f},           {"Tokyo", "Tokyo", 35.6895f, 139.69171f},
    {"SaoPaulo", "São Paulo", -23.5475f, -46.63611f}, {"Lagos", "Lagos", 6.45407f, 3.39467f},
    {"Sydney", "Sydney", -33.86785f, 151.20732f},
};

class GlobeCity : public GlobePlaces, public ::testing::WithParamInterface<CityCase> {};

TEST_P(GlobeCity, PointsWhereItsLatitudeAndLongitudeSay) {
  const CityCase& c = GetParam();
  GPSMarker* m = Marker(c.place);
  ASSERT_TRUE(m) << c.place << " is one of the globe's places";
  EXPECT_EQ(m->GPSMarkerType, MarkerType::CityTiles);
  EXPECT_NEAR(m->GPSLON, -c.lon, 1e-4f) << "stored west positive";
  const Node* group = ui.Find("Root/StaticMarkersGlobal");
  const Vec3 inGroup = glm::inverse(group->rotation()) * m->node()->position();
  const Vec3 want = GPSMarker::PlacementUp(c.lat, -c.lon);
  EXPECT_LT(glm::length(glm::normalize(inGroup) - want), 0.01f);
  EXPECT_NEAR(glm::length(inGroup), 40, 1e-3f) << "on the globe's surface";
  // In the world: the point of the globe meshes at that latitude and longitude.
  const float b = glm::radians(c.lat), l = glm::radians(c.lon - 1);
  const Vec3 world(std::cos(b) * std::cos(l), std::sin(b), std::cos(b) * std::sin(l));
  EXPECT_LT(glm::length(glm::normalize(m->node()->position()) - world), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, GlobeCity, ::testing::ValuesIn(kCities), CaseName());

TEST_F(GlobePlaces, TheDumpListsTheCityMarkers) {
  const auto nodes = StateDump::Build(Engine::Get())["nodes"];
  std::set<std::string> paths;
  for (const auto& n : nodes) paths.insert(n["path"].get<std::string>());
  for (const CityCase& c : kCities) {
    const std::string path =
        std::string(kPlaces) + "/Place_" + c.place + "/MarkerGroup/GPSMarker_" + c.place;
    EXPECT_TRUE(paths.count(path)) << path;
  }
}

struct ModeCase {
  const char* name;
  int mode;
  // The drop-down's command shows a city when checkMin < population <= checkMax, country labels
  // in every mode but 0; the refresh at the next release over the globe then allows it when
  // allowMin <= population <= allowMax (none when min > max), countries included.
  long long checkMin, checkMax, allowMin, allowMax;
};

constexpr long long kAll = 999999999;
const ModeCase kModes[] = {
    {"NoCities", 0, 1, 0, 1, 0},
    {"OverAMillion", 1, 1000000, kAll, 1000000, kAll},
    {"Over500000", 2, 500000, kAll, 500000, kAll},
    {"Over250000", 3, 250000, kAll, 250000, kAll},
    {"Over150000", 4, 150000, kAll, 150000, kAll},
    {"From500000ToAMillion", 5, 500000, 1000000, 500000, 999999},
    {"From250000To500000", 6, 250000, 500000, 250000, 499999},
    {"From150000To250000", 7, 150000, 250000, 150000, 249999},
    {"From100000To150000", 8, 100000, 150000, 100000, 149999},
    {"AllCities", 9, 0, kAll, 0, kAll},
};

class CityDropdown : public GlobePlaces, public ::testing::WithParamInterface<ModeCase> {
 protected:
  // Every city and feature label of the marker list shows exactly as `want` says; returns how
  // many show.
  template <typename Want>
  int ExpectShown(Want want, const char* step) {
    int shown = 0, checked = 0;
    for (const Ref<GPSMarker>& ref : *ApplicationData::GetADO()->MarkerList) {
      const GPSMarker* m = ref.get();
      if (!m || m->GPSMarkerType != MarkerType::CityTiles) continue;
      const bool w = want(*m);
      EXPECT_EQ(m->node()->activeSelf(), w)
          << step << ": " << m->Text_Headline << " " << m->Text_Content2 << " " << m->Population;
      shown += w;
      ++checked;
    }
    EXPECT_GT(checked, 5);
    return shown;
  }
};

TEST_P(CityDropdown, ChoosingAModeShowsExactlyItsCities) {
  // The population bands need the world's places; the small stand-in table leaves some empty.
  if (!GlobeContent::Available()) GTEST_SKIP() << "the content is not built (scripts/content.sh)";
  const ModeCase& c = GetParam();
  ASSERT_TRUE(ui.Tap(kButtonOptions));
  ASSERT_TRUE(ui.Tap(kCityDisplay));
  const auto box = ui.BoxOf(kCityDisplay);
  ASSERT_TRUE(box);
  const float height = box->top - box->bottom;
  // The open list's rows lie below the drop-down, one drop-down high each.
  ui.TapAt({box->Centre().x, box->bottom - height * (static_cast<float>(c.mode) + 0.5f)});
  auto* dropdown = ui.Find(kCityDisplay)->GetComponent<Dropdown>();
  ASSERT_EQ(dropdown->value(), c.mode);
  const int checked = ExpectShown(
      [&](const GPSMarker& m) {
        if (m.Text_Content2 == "PCLI" || m.Text_Content2 == "PCLD") return c.mode != 0;
        return c.checkMin < m.Population && m.Population <= c.checkMax;
      },
      "after the choice");
  if (c.mode != 0) EXPECT_GT(checked, 0);
  // A release over the globe refreshes every marker.
  ASSERT_TRUE(ui.Tap(kButtonOptions));  // closes the options
  ui.TapAt({400, 360});
  const int allowed = ExpectShown(
      [&](const GPSMarker& m) { return c.allowMin <= m.Population && m.Population <= c.allowMax; },
      "after a refresh");
  if (c.mode != 0) EXPECT_GT(allowed, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CityDropdown, ::testing::ValuesIn(kModes), CaseName());

}  // namespace
}  // namespace kst::test
