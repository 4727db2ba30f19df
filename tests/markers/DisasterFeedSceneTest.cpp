// The disaster feed over a real HTTP server on 127.0.0.1, in the real main scene: the markers
// that a feed makes, their labels, icons and panel as a person taps them, the feed's failures, the
// toggle and the language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ApplicationData.h"
#include "markers/GPSMarker.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/device/Browser.h"
#include "platform/device/RecordingBrowser.h"
#include "platform/scene/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "support/CaseName.h"
#include "support/ClickThrough.h"
#include "support/GdacsFeed.h"
#include "support/MainScene.h"
#include "support/TestHttpServer.h"
#include "support/UserDataPaths.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

constexpr const char* kGroup = "Root/StaticMarkersGlobal/MarkerGroupDisaster";
constexpr const char* kPanel = "Root/CanvasInGameMenu/UI_InGameMenu/PanelDisasterInfo";
constexpr const char* kMoreDetails =
    "Root/CanvasInGameMenu/UI_InGameMenu/PanelDisasterInfo/ButtonMoreDetails";
constexpr const char* kClose = "Root/CanvasInGameMenu/UI_InGameMenu/PanelDisasterInfo/ButtonClose";
constexpr const char* kToggle = "Root/CanvasInGameMenu/MenuOptions/OptionsToggleDisasters";
constexpr const char* kFeedStatus =
    "Root/CanvasInGameMenu/MenuOptions/OptionsToggleDisasters/DisasterFeedStatus";

// An orange earthquake where the globe view's camera looks at first (0° N, 61° W), with a link
// written with a doubly escaped ampersand.
const std::string kQuake =
    GdacsEvent("EQ", "Orange", "Orange earthquake alert (Magnitude 6.1M, Depth:10km) in Brazil",
               "https://www.gdacs.org/report.aspx?eventtype=EQ&amp;amp;eventid=1", "-2", "-61");

// The main scene with a feed server and a recording browser in place of the real ones. Members are
// destroyed in reverse order: the click helper, which refers to the scene, goes first, then the
// scene, and only then the browser and the server that the scene may still be using.
class DisasterScene {
 public:
  // Everything the start-up reads is in place before the scene loads: the route, the feed's base
  // address and the browser. The timeout of one second keeps the case of a silent server short.
  // The screen size gives fixed tap positions such as (60, 360) their meaning.
  explicit DisasterScene(TestHttpServer::Route feed) {
    server.SetRoute("/xml/rss.xml", std::move(feed));
    BuildSettings::Global().Set("DisasterFeedBaseUrl", server.Url(""));
    BuildSettings::Global().Set("DisasterFeedTimeoutSeconds", "1");
    Browser::SetCurrent(&browser);
    ui.SetScreen(1280, 720);
    scene.Load();
  }
  // The body runs before the members are destroyed, so the global pointer is cleared while the
  // browser it names still exists.
  ~DisasterScene() { Browser::SetCurrent(nullptr); }

  // Start-up, until the feed has made its markers or failed.
  ::testing::AssertionResult StartUp() {
    // The scene's start-up can be over before the feed has its answer, so there are two waits. A
    // feed that failed counts as ended too; the tests of failures depend on that.
    if (!scene.StartUp()) return ::testing::AssertionFailure() << "start-up did not end";
    if (!scene.RunUntil([] { return FeedEnded(); }))
      return ::testing::AssertionFailure() << "the feed never ended";
    return ::testing::AssertionSuccess();
  }
  // Tells from the log whether the feed is finished. An ordinary line has to end in "disaster
  // markers", because the feed also logs others, such as the count of items without a position.
  // Among the error lines, one that starts with the feed's prefix is enough.
  static bool FeedEnded() {
    for (const std::string& line : Log::Lines())
      if (line.starts_with("Disaster feed: ") && line.ends_with(" disaster markers")) return true;
    for (const std::string& line : Log::ErrorLines())
      if (line.starts_with("Disaster feed: ")) return true;
    return false;
  }
  // Into the globe view; a tap beside the globe releases the pointer there, and the release
  // refreshes the markers as it does for a person.
  ::testing::AssertionResult EnterGlobe() {
    // The first failing step is returned with its own message. Otherwise the answer is whether the
    // globe view is really open after the tap.
    if (auto r = ui.Tap(kButtonGlobe); !r) return r;
    ui.TapAt({60, 360});
    return ui.InGlobeView();
  }
  // Collects the markers directly below the disaster group, in the order of its children. A
  // missing group gives an empty list, so a test of a failed feed need not know whether the group
  // exists.
  std::vector<GPSMarker*> Markers() const {
    std::vector<GPSMarker*> out;
    if (Node* group = ui.Find(kGroup))
      for (const auto& child : group->children())
        if (auto* m = child->GetComponent<GPSMarker>()) out.push_back(m);
    return out;
  }
  // Finds a marker by its node's name, which is "GPSMarker_" and the third field of its feed line,
  // as in "GPSMarker_EQ/Orange". Gives null if there is none, so callers assert the result first.
  GPSMarker* Marker(const std::string& name) const {
    for (GPSMarker* m : Markers())
      if (m->node()->name() == name) return m;
    return nullptr;
  }
  // This helper and the two below read through their lookups without a check, so they are meant
  // for markers built from the full template with text, icon and button.
  static std::string Label(const GPSMarker& m) {
    return m.node()->GetComponentInChildren<Text>(true)->text;
  }
  static Vec4 IconColour(const GPSMarker& m) {
    return m.node()->FindChild("GPSCanvas/Icon")->GetComponent<Graphic>()->color;
  }
  static Node& ButtonOf(const GPSMarker& m) {
    return *m.node()->GetComponentInChildren<Button>(true)->node();
  }

  TestHttpServer server;
  RecordingBrowser browser;
  MainScene scene;
  ClickThrough ui{scene};
};

// ----- The shared real feeds -----

struct FixtureCase {
  // A shared feed with the numbers expected from it. In both rows the three kinds add up to the
  // total (2 + 3 + 11 = 16 and 1 + 1 + 2 = 4), so other kinds do not occur.
  const char* name;
  const char* file;
  size_t markers;
  // Markers per localisation id of the kind: earthquakes, tropical cyclones, droughts.
  size_t earthquakes, cyclones, droughts;
};

const FixtureCase kFixtures[] = {
    {"RealFeedOf2019_12_30", "rss-2019-12-30.xml", 16, 2, 3, 11},
    {"TrimmedToFourItems", "rss-trimmed-4-items.xml", 4, 1, 1, 2},
};

class DisasterFixtureFeed : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(DisasterFixtureFeed, GivesTheMarkersItsReadmeLists) {
  DisasterScene s({200, SharedGdacsFixture(GetParam().file)});
  ASSERT_TRUE(s.StartUp());
  Node* group = s.ui.Find(kGroup);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->layer(), 5);
  EXPECT_TRUE(group->activeSelf());
  EXPECT_EQ(group->localEulerAngles(), Vec3(0));
  // One counter for each id that ends in 0 to 5. Of these, 0 is the earthquake, 3 the tropical
  // cyclone and 4 the drought.
  size_t kinds[6] = {};
  for (GPSMarker* m : s.Markers()) {
    EXPECT_EQ(m->GPSMarkerType, MarkerType::Disaster);
    EXPECT_EQ(m->node()->layer(), 5);
    EXPECT_TRUE(m->node()->name().starts_with("GPSMarker_"));
    ASSERT_TRUE(m->ASCIName.starts_with("INGAME_DISASTER")) << m->ASCIName;
    // The last character of the id is turned into an index, so "INGAME_DISASTER3" counts in slot
    // 3. The assertion before it keeps out ids without a digit, such as the plain "TS" of a
    // tsunami.
    ++kinds[m->ASCIName.back() - '0'];
  }
  EXPECT_EQ(s.Markers().size(), GetParam().markers);
  EXPECT_EQ(kinds[0], GetParam().earthquakes);
  EXPECT_EQ(kinds[3], GetParam().cyclones);
  EXPECT_EQ(kinds[4], GetParam().droughts);
  // The message is built only when the check fails, which means that there is a first line to
  // show.
  EXPECT_TRUE(Log::ErrorLines().empty()) << Log::ErrorLines().front();
  // One request for the whole start-up: the feed is not fetched a second time, for example when
  // the view or the language is set up.
  EXPECT_EQ(s.server.RequestCount("/xml/rss.xml"), 1);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DisasterFixtureFeed, ::testing::ValuesIn(kFixtures), CaseName());

// ----- What a person sees and taps -----

TEST(DisasterMarkers, AnOrangeEarthquakeShowsItsLabelIconAndPanelAndOpensItsPage) {
  DisasterScene s({200, GdacsFeed(kQuake)});
  ASSERT_TRUE(s.StartUp());
  // The name keeps the kind's code and the level from the feed. The headline checked below is the
  // localised text found through the id.
  GPSMarker* quake = s.Marker("GPSMarker_EQ/Orange");
  ASSERT_TRUE(quake);
  EXPECT_EQ(quake->ASCIName, "INGAME_DISASTER0");
  EXPECT_EQ(quake->Text_Headline, "Earthquake");
  EXPECT_EQ(DisasterScene::IconColour(*quake), Vec4(1, 0.5f, 0, 1));
  // Hidden in the main menu, shown in the globe view with its localised kind in bold.
  s.scene.Step(2);
  EXPECT_FALSE(quake->node()->activeInHierarchy());
  ASSERT_TRUE(s.EnterGlobe());
  EXPECT_TRUE(quake->node()->activeInHierarchy());
  EXPECT_EQ(DisasterScene::Label(*quake), "<b>Earthquake</b>");

  // A tap in the 3D scene and not on the canvas. It can land because the earthquake lies close to
  // the point the camera faces on entering the globe view.
  ASSERT_TRUE(s.ui.TapInScene(DisasterScene::ButtonOf(*quake)));
  EXPECT_TRUE(s.ui.Shown(kPanel));
  EXPECT_TRUE(s.ui.OnScreen(kPanel));
  EXPECT_TRUE(s.ui.ChildrenApart(kPanel));
  // The panel must not cover the time or the main menu button, which stay usable while it is open.
  EXPECT_TRUE(s.ui.Apart({kPanel, "Root/CanvasInGameMenu/UI_InGameMenu/TimeDisplay",
                          "Root/CanvasInGameMenu/UI_InGameMenu/ButtonMainMenu"}));
  EXPECT_EQ(s.ui.Find(std::string(kPanel) + "/Text")->GetComponent<Text>()->text,
            "GDACS alert: <b>Earthquake</b>\n\n"
            "Orange earthquake alert (Magnitude 6.1M, Depth:10km) in Brazil");
  ASSERT_TRUE(s.ui.Tap(kMoreDetails));
  // The recording browser keeps the address instead of opening it. The doubly escaped ampersand
  // has to arrive as a single plain one, after passing through feed, marker and panel.
  EXPECT_EQ(s.browser.opened(),
            std::vector<std::string>{"https://www.gdacs.org/report.aspx?eventtype=EQ&eventid=1"});
  ASSERT_TRUE(s.ui.Tap(kClose));
  EXPECT_TRUE(s.ui.NotShown(kPanel));
}

// The language is chosen through the application state here: the language panel's buttons send
// no command yet.
TEST(DisasterMarkers, TheLabelFollowsTheLanguage) {
  DisasterScene s({200, GdacsFeed(kQuake)});
  ASSERT_TRUE(s.StartUp());
  ASSERT_TRUE(s.EnterGlobe());
  GPSMarker* quake = s.Marker("GPSMarker_EQ/Orange");
  ASSERT_TRUE(quake);
  // English comes last, so the label has to change back as well and the final check cannot pass on
  // the text from the start.
  const struct {
    const char* code;
    const char* label;
  } kLanguages[] = {
      {"DE", "<b>Erdbeben</b>"}, {"FR", "<b>Séisme</b>"}, {"EN", "<b>Earthquake</b>"}};
  for (const auto& language : kLanguages) {
    ApplicationData::GetADO()->SetLanguage(language.code);
    s.ui.TapAt({60, 360});  // a release refreshes the markers
    EXPECT_EQ(DisasterScene::Label(*quake), language.label) << language.code;
  }
}

TEST(DisasterMarkers, TheToggleHidesAndShowsThem) {
  DisasterScene s({200, GdacsFeed(kQuake)});
  ASSERT_TRUE(s.StartUp());
  ASSERT_TRUE(s.EnterGlobe());
  GPSMarker* quake = s.Marker("GPSMarker_EQ/Orange");
  ASSERT_TRUE(quake);
  // The toggle sits in the options menu, which has to be open before it can be tapped.
  ASSERT_TRUE(s.ui.Tap(kButtonOptions));
  ASSERT_TRUE(s.ui.Tap(kToggle));
  EXPECT_FALSE(quake->node()->activeInHierarchy());
  // The toggle acts on the group and not on each marker, so the group's own flag is checked as
  // well. The marker above is hidden only through its parent.
  EXPECT_FALSE(
      s.scene.engine().Find("StaticMarkersGlobal")->FindChild("MarkerGroupDisaster")->activeSelf());
  ASSERT_TRUE(s.ui.Tap(kToggle));
  EXPECT_TRUE(quake->node()->activeInHierarchy());
  // A feed that worked says nothing beside the toggle.
  EXPECT_TRUE(s.ui.NotShown(kFeedStatus));
}

// ----- Items and what their markers hold -----

struct ItemCase {
  // One feed item and what its marker must hold: the node's name, headline, localisation id, icon
  // colour and link.
  const char* name;
  std::string item;
  const char* node;
  const char* headline;
  const char* asciName;
  Vec4 colour;
  const char* link;
};

// Red, orange and green levels give the icon's colour, and any other level, here Yellow, gives
// grey. A tsunami has no localised kind, so its headline stays the raw "TS/Red" and its id is the
// bare code. The drought's name starts with a blank, which leaves two blanks in the node's name.
const ItemCase kItems[] = {
    {"EventNameInTheThirdField",
     GdacsEvent("TC", "Orange", "Orange alert for tropical cyclone PHANFONE-19",
                "http://www.gdacs.org/report.aspx?eventtype=TC&amp;eventid=1000642", "14.6",
                "112.1", "PHANFONE-19"),
     "GPSMarker_TC PHANFONE-19/Orange",
     "Tropical cyclone",
     "INGAME_DISASTER3",
     {1, 0.5f, 0, 1},
     "http://www.gdacs.org/report.aspx?eventtype=TC&eventid=1000642"},
    {"TsunamiHasNoKindRow",
     GdacsEvent("TS", "Red", "Red tsunami alert", "https://www.gdacs.org/ts", "38.3", "142.4"),
     "GPSMarker_TS/Red",
     "TS/Red",
     "TS",
     {1, 0, 0, 1},
     "https://www.gdacs.org/ts"},
    {"GreenDroughtWithItsName",
     GdacsEvent("DR", "Green", "Drought in Turkey", "https://www.gdacs.org/dr", "39.5", "31.9",
                " Turkey-2019"),
     "GPSMarker_DR  Turkey-2019/Green",
     "Drought",
     "INGAME_DISASTER4",
     {0, 1, 0, 1},
     "https://www.gdacs.org/dr"},
    {"UnknownAlertLevelIsGrey",
     GdacsEvent("WF", "Yellow", "Wildfire", "https://www.gdacs.org/wf", "-33", "150"),
     "GPSMarker_WF/Yellow",
     "Wildfire",
     "INGAME_DISASTER5",
     {0.5f, 0.5f, 0.5f, 1},
     "https://www.gdacs.org/wf"},
};

class DisasterItem : public ::testing::TestWithParam<ItemCase> {};

TEST_P(DisasterItem, MakesItsMarker) {
  DisasterScene s({200, GdacsFeed(GetParam().item)});
  ASSERT_TRUE(s.StartUp());
  ASSERT_EQ(s.Markers().size(), 1u);
  GPSMarker* m = s.Marker(GetParam().node);
  // If the name does not match, the message shows the one the marker really got. There is such a
  // marker, since the count was asserted just before.
  ASSERT_TRUE(m) << s.Markers().front()->node()->name();
  EXPECT_EQ(m->Text_Headline, GetParam().headline);
  EXPECT_EQ(m->ASCIName, GetParam().asciName);
  EXPECT_EQ(m->Text_Content2, GetParam().link);
  EXPECT_EQ(DisasterScene::IconColour(*m), GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(Items, DisasterItem, ::testing::ValuesIn(kItems), CaseName());

TEST(DisasterMarkers, AnItemWithoutPositionIsLeftOutAndTheChannelNeverReachesTheMarkers) {
  // The item without a position stands between two good ones. The third marker must therefore show
  // its own title and place and nothing left over from the second.
  const std::string feed = GdacsFeed(GdacsEvent("EQ", "Green", "First", "https://a/1", "10", "20") +
                                     GdacsItem("<title>No position</title><link>https://a/2</link>"
                                               "<gdacs:eventtype>FL</gdacs:eventtype>"
                                               "<gdacs:alertlevel>Red</gdacs:alertlevel>") +
                                     GdacsEvent("VO", "Red", "Third", "https://a/3", "-30", "-40"));
  DisasterScene s({200, feed});
  ASSERT_TRUE(s.StartUp());
  ASSERT_EQ(s.Markers().size(), 2u);
  EXPECT_EQ(s.Markers()[0]->Text_Content1, "First");
  EXPECT_EQ(s.Markers()[1]->Text_Content1, "Third");
  EXPECT_EQ(s.Markers()[1]->GPSLAT, -30);
  // The feed's longitude of -40 is stored as 40: markers count longitude positive to the west,
  // while the latitude keeps its sign.
  EXPECT_EQ(s.Markers()[1]->GPSLON, 40);
  for (GPSMarker* m : s.Markers()) {
    EXPECT_EQ(m->Text_Content1.find("GDACS RSS information"), std::string::npos);
    EXPECT_NE(m->Text_Content2, "http://www.gdacs.org/");
  }
  // Adds one for each matching line, so the check fails both when the skipped item is not reported
  // and when it is reported twice.
  size_t told = 0;
  for (const std::string& line : Log::Lines())
    told += line.find("1 items without a position") != std::string::npos;
  EXPECT_EQ(told, 1u);
}

// ----- A feed that fails -----

struct FeedFailure {
  // A way in which the server's answer can go wrong, given as the route that serves it.
  const char* name;
  TestHttpServer::Route route;
};

// The faults lie at different depths: the status, the connection, the waiting time and the XML.
// The server that never answers ends only through the timeout set in the scene's constructor. In
// the last case two complete earthquakes come before the cut item, and they must not become
// markers either.
const FeedFailure kFeedFailures[] = {
    {"NotFound", {404, "not here"}},
    {"ConnectionCutMidBody", {200, GdacsFeed(kQuake), TestHttpServer::Behaviour::CloseMidBody}},
    {"ServerThatNeverAnswers", {200, GdacsFeed(kQuake), TestHttpServer::Behaviour::Stall, 0}},
    {"NotXml", {200, "<html><body>Service unavailable</body>"}},
    {"LateXmlError", {200, GdacsFeed(kQuake + kQuake + "<item><title>cut</item>")}},
};

class DisasterFeedFailure : public ::testing::TestWithParam<FeedFailure> {};

TEST_P(DisasterFeedFailure, LeavesNoMarkersAndSaysSoOnceAndBesideTheToggle) {
  DisasterScene s(GetParam().route);
  // Holds although the feed fails, because the error line also ends the wait.
  ASSERT_TRUE(s.StartUp());
  EXPECT_TRUE(s.Markers().empty());
  // Exactly one line for each fault: a failed request must not be reported again by the step that
  // would have read its content.
  ASSERT_EQ(Log::ErrorLines().size(), 1u);
  EXPECT_TRUE(Log::ErrorLines().front().starts_with("Disaster feed: "))
      << Log::ErrorLines().front();
  ASSERT_TRUE(s.EnterGlobe());
  ASSERT_TRUE(s.ui.Tap(kButtonOptions));
  EXPECT_TRUE(s.ui.Shown(kFeedStatus));
  // Being shown is not enough; the label must carry these very words. The search goes through the
  // texts visible on screen, so a text that is set but hidden does not count.
  bool said = false;
  for (const ShownText& t : s.ui.ShownTexts())
    said |= t.path == kFeedStatus && t.text == "feed unavailable";
  EXPECT_TRUE(said);
}

INSTANTIATE_TEST_SUITE_P(Faults, DisasterFeedFailure, ::testing::ValuesIn(kFeedFailures),
                         CaseName());

}  // namespace
}  // namespace kst::test
