// Walks through the position panel of the globe view as a person clicks and types.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/ApplicationData.h"
#include "globe/GlobeGeometry.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "support/ClickThrough.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"
#include "ui/PlaceIndex.h"
#include "ui/PositionSearch.h"

namespace kst::test {
namespace {

// Drives the position panel with simulated taps and typing in a whole scene, and judges the
// outcome by label texts, by what shows and by where the device-position marker stands. The
// fixture's walks share a small index of five places, written and named in the build settings
// before the scene loads, and start in the globe view. The two tests outside the fixture set up
// their own scene because they need another index: the one from the content step, or a missing or
// damaged one. Positions are compared as unit directions from the globe's centre, so the marker's
// height above the ground plays no part.
constexpr const char* kGlobeButton =
    "Root/CanvasMainMenu/PanelMainMenu/MainMenuContent/ButtonGlobe";
// Ends in a slash, so button names are appended directly; kPanel has none, and InPanel adds it.
constexpr const char* kBar = "Root/CanvasInGameMenu/UI_InGameMenu/";
constexpr const char* kPanel = "Root/CanvasInGameMenu/InputPositionPanel";
constexpr const char* kPositionButton = "Root/CanvasInGameMenu/UI_InGameMenu/ButtonPosition";

std::string InPanel(std::string_view name) {
  return std::string(kPanel) + "/" + std::string(name);
}

// A few places of the index's format, so that the walk does not depend on the content step.
void WritePlaces(const std::string& path) {
  using Place = PlaceIndex::Place;
  // Three names start with "To", and their order here differs from their order by population, so a
  // list shown in file order would fail the ranking checks. São Paulo brings an accent and two
  // negative coordinates.
  const std::vector<Place> places = {
      {"Tokyo", 35.6895, 139.69171, 8336599, "JP"},
      {"Tokushima", 34.06583, 134.55944, 267345, "JP"},
      {"Toronto", 43.70011, -79.4163, 2600000, "CA"},
      {"Köln", 50.93333, 6.95, 963395, "DE"},
      {"São Paulo", -23.5475, -46.63611, 10021295, "BR"},
  };
  const std::vector<std::uint8_t> bytes = PlaceIndex::Build(places);
  // Binary mode keeps the bytes as built. The temporary stream closes at the end of the statement,
  // so the file is complete when a caller goes on to load it or cut it short.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// The device-position marker's direction from the globe's centre, if there is one marker.
std::optional<Vec3> MarkerDirection() {
  // No marker gives an empty result, which the tests also use as proof that nothing has gone
  // anywhere yet.
  Node* marker = Engine::Get().Find(PositionSearch::kMarkerName);
  if (!marker) return std::nullopt;
  const ApplicationData& ado = *ApplicationData::GetADO();
  return glm::normalize(marker->position() - ado.GlobeBase->position());
}
// The direction of a place from the globe's centre, as the globe shows it.
Vec3 Expected(double lat, double lon) {
  // Applies the globe's rotation at the time of the call, so call it after the move under test;
  // the result then matches a marker on a globe that has been turned.
  return ApplicationData::GetADO()->GlobeBase->rotation() *
         GlobeGeometry::Direction(float(lat), float(lon));
}

class PositionPanelWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string places = scene.dataDir() + "/places.idx";
    WritePlaces(places);
    // The settings are global, so each test names its own file here before its scene loads rather
    // than rely on what an earlier test set.
    BuildSettings::Global().Set("PlaceIndexFile", places);
    ui.SetScreen(1280, 720);
    scene.Load();
    ASSERT_TRUE(scene.StartUp());
    ASSERT_TRUE(ui.Tap(kGlobeButton, 5));
    ASSERT_TRUE(ui.InGlobeView());
    // Borrowed from the application data, which keeps ownership; fetched only once start-up has
    // succeeded.
    gc = ApplicationData::GetADO()->gc.get();
  }
  // A missing node or a node without a Text yields a message with the path, so a comparison fails
  // readably instead of crashing. It does not check that the label shows; pair it with Shown or
  // NotShown where that matters.
  std::string Label(std::string_view path) const {
    const Node* node = ui.Find(path);
    const Text* text = node ? node->GetComponent<Text>() : nullptr;
    return text ? text->text : "(no label at " + std::string(path) + ")";
  }

  MainScene scene;
  // Holds on to the scene, so it must stay declared after it: members are built in this order and
  // destroyed in reverse.
  ClickThrough ui{scene};
  GUIControl* gc = nullptr;
};

// Menu with the panel open: the main menu comes back alone, the panel does not stay over it.
TEST_F(PositionPanelWalk, MenuWithThePanelOpenLeavesNothingOfItOverTheMainMenu) {
  ASSERT_TRUE(ui.Tap(kPositionButton));
  ASSERT_TRUE(ui.Shown(kPanel));
  ASSERT_TRUE(ui.Tap(std::string(kBar) + "ButtonMainMenu"));
  // The menu may need several frames to come back, so wait for it before checking that the panel
  // has gone.
  ASSERT_TRUE(scene.RunUntil([&] { return static_cast<bool>(ui.InMainMenu()); }));
  EXPECT_TRUE(ui.NotShown(kPanel));
  // Back in the view, it is closed until asked for again.
  ASSERT_TRUE(ui.Tap(kGlobeButton, 5));
  EXPECT_TRUE(ui.NotShown(kPanel));
  EXPECT_TRUE(ui.Tap(kPositionButton));
  EXPECT_TRUE(ui.Shown(kPanel));
}

TEST_F(PositionPanelWalk, ThePositionButtonOpensAndClosesThePanel) {
  EXPECT_TRUE(ui.Apart({std::string(kBar) + "ButtonMainMenu", std::string(kBar) + "DisplayAppLevel",
                        std::string(kBar) + "DisplayDownload", kPositionButton,
                        std::string(kBar) + "ButtonShare", std::string(kBar) + "ButtonOptions",
                        std::string(kBar) + "UI_PanelGlobeMapSelectionSymbol"}));
  EXPECT_TRUE(ui.NotShown(kPanel));
  EXPECT_TRUE(ui.Tap(kPositionButton));
  EXPECT_TRUE(ui.Shown(kPanel));
  EXPECT_TRUE(ui.OnScreen(kPanel));
  EXPECT_TRUE(
      ui.Apart({InPanel("InputPositionLat"), InPanel("InputPositionLon"), InPanel("ButtonFind"),
                InPanel("ButtonDevice"), InPanel("ButtonClose"), InPanel("InputPositionMessage")}));
  EXPECT_TRUE(ui.Tap(InPanel("ButtonClose")));
  EXPECT_TRUE(ui.NotShown(kPanel));
  // The bar's button toggles it too.
  EXPECT_TRUE(ui.Tap(kPositionButton));
  EXPECT_TRUE(ui.Shown(kPanel));
  EXPECT_TRUE(ui.Tap(kPositionButton));
  EXPECT_TRUE(ui.NotShown(kPanel));
}

TEST_F(PositionPanelWalk, TypedDegreesGoThere) {
  ASSERT_TRUE(ui.Tap(kPositionButton));
  ASSERT_TRUE(ui.Tap(InPanel("InputPositionLat")));
  // A decimal comma here and a decimal point in the longitude: the panel has to take both, and
  // "35,6895" must mean 35.6895.
  ui.Type("35,6895");
  ASSERT_TRUE(ui.Tap(InPanel("InputPositionLon")));
  ui.Type("139.6917");
  EXPECT_TRUE(ui.NotShown(InPanel("PlaceSuggestionList/Suggestion1")));  // numbers are no names
  ASSERT_TRUE(ui.Tap(InPanel("ButtonFind")));
  EXPECT_TRUE(ui.NotShown(kPanel));
  const auto d = MarkerDirection();
  ASSERT_TRUE(d);
  // A dot product of unit vectors above 0.99999 allows an angle of about 0.26 degrees. Dropping
  // the decimals of the latitude, 35 for 35.6895, would be off by about 0.69 degrees and fail.
  EXPECT_GT(glm::dot(*d, Expected(35.6895f, 139.6917f)), 0.99999f);
}

TEST_F(PositionPanelWalk, TypingANameSuggestsPlacesAndASuggestionGoesThere) {
  ASSERT_TRUE(ui.Tap(kPositionButton));
  ASSERT_TRUE(ui.Tap(InPanel("InputPositionLat")));
  ui.Type("to");
  // The most populous first.
  EXPECT_EQ(Label(InPanel("PlaceSuggestionList/Suggestion1/Label")), "Tokyo (JP)");
  // Toronto's 2600000 people put it before Tokushima's 267345, although the index was given
  // Tokushima first.
  EXPECT_EQ(Label(InPanel("PlaceSuggestionList/Suggestion2/Label")), "Toronto (CA)");
  EXPECT_EQ(Label(InPanel("PlaceSuggestionList/Suggestion3/Label")), "Tokushima (JP)");
  EXPECT_TRUE(ui.NotShown(InPanel("PlaceSuggestionList/Suggestion4")));
  // Adds to the text already there, making "tok": Toronto drops out, Tokushima moves up to the
  // second row and the third row must hide.
  ui.Type("k");
  EXPECT_EQ(Label(InPanel("PlaceSuggestionList/Suggestion1/Label")), "Tokyo (JP)");
  EXPECT_EQ(Label(InPanel("PlaceSuggestionList/Suggestion2/Label")), "Tokushima (JP)");
  EXPECT_TRUE(ui.Shown(InPanel("PlaceSuggestionList/Suggestion2")));
  EXPECT_TRUE(ui.NotShown(InPanel("PlaceSuggestionList/Suggestion3")));
  EXPECT_TRUE(ui.OnScreen(InPanel("PlaceSuggestionList")));
  ASSERT_TRUE(ui.Tap(InPanel("PlaceSuggestionList/Suggestion1")));
  EXPECT_TRUE(ui.NotShown(kPanel));
  // The field takes the bare name, without the country code that the suggestion's label carries.
  EXPECT_EQ(gc->InputPositionLat->text(), "Tokyo");
  const auto d = MarkerDirection();
  ASSERT_TRUE(d);
  EXPECT_GT(glm::dot(*d, Expected(35.6895f, 139.69171f)), 0.99999f);
}

TEST_F(PositionPanelWalk, AWholeNameWithoutAccentsGoesThereWithGo) {
  ASSERT_TRUE(ui.Tap(kPositionButton));
  ASSERT_TRUE(ui.Tap(InPanel("InputPositionLat")));
  ui.Type("sao paulo");
  EXPECT_EQ(Label(InPanel("PlaceSuggestionList/Suggestion1/Label")), "São Paulo (BR)");
  // No suggestion is tapped, so the button itself has to match the typed text to "São Paulo",
  // ignoring case and accent.
  ASSERT_TRUE(ui.Tap(InPanel("ButtonFind")));
  const auto d = MarkerDirection();
  ASSERT_TRUE(d);
  // Both coordinates are negative, so a lost sign on either would put the marker far outside the
  // tolerance.
  EXPECT_GT(glm::dot(*d, Expected(-23.5475f, -46.63611f)), 0.99999f);
}

TEST_F(PositionPanelWalk, UnknownTextIsExplainedInThePanel) {
  ASSERT_TRUE(ui.Tap(kPositionButton));
  ASSERT_TRUE(ui.Tap(InPanel("InputPositionLat")));
  ui.Type("atlantis");
  EXPECT_TRUE(ui.NotShown(InPanel("PlaceSuggestionList/Suggestion1")));
  ASSERT_TRUE(ui.Tap(InPanel("ButtonFind")));
  // A failed search keeps the panel open, unlike a successful one, so that the message can be read
  // and the text corrected.
  EXPECT_TRUE(ui.Shown(kPanel));
  EXPECT_TRUE(ui.Shown(InPanel("InputPositionMessage")));
  EXPECT_EQ(Label(InPanel("InputPositionMessage")),
            "No place called “atlantis” is known; choose one of the suggestions.");
  EXPECT_FALSE(MarkerDirection());
}

TEST_F(PositionPanelWalk, MyLocationFillsInTheFallbackPosition) {
  ASSERT_TRUE(ui.Tap(kPositionButton));
  ASSERT_TRUE(ui.Tap(InPanel("ButtonDevice")));
  // Compared as text, not as numbers: the setting must be written as "latitude,longitude" without
  // a space and with the same digits that the fields show.
  EXPECT_EQ(gc->InputPositionLat->text() + "," + gc->InputPositionLon->text(),
            BuildSettings::Global().GetString("FallbackDevicePosition"));
  EXPECT_TRUE(ui.Shown(kPanel));  // filling in moves nothing
  EXPECT_FALSE(MarkerDirection());
}

}  // namespace
}  // namespace kst::test

namespace kst::test {
namespace {

// The index that the content step builds from every place of the cities dump.
TEST(PositionPanelWithThePlacesOfTheContent, TypingANameSuggestsCitiesCountriesAndFeatures) {
  const std::string places = std::string(KST_BUILD_CONTENT_DIR) + "/places/places.idx";
  // The content step is optional for a test run, so a missing index skips this test instead of
  // failing it.
  if (!std::filesystem::exists(places))
    GTEST_SKIP() << "place index not built (scripts/content.sh)";
  MainScene scene;
  ClickThrough ui(scene);
  BuildSettings::Global().Set("PlaceIndexFile", places);
  ui.SetScreen(1280, 720);
  scene.Load();
  ASSERT_TRUE(scene.StartUp());
  ASSERT_TRUE(ui.Tap(kGlobeButton, 5));
  ASSERT_TRUE(ui.Tap(kPositionButton));
  ASSERT_TRUE(ui.Tap(InPanel("InputPositionLat")));
  ui.Type("tokyo");
  // The loop below reads this same node after each search, so it relies on the row being kept and
  // only its text changing.
  const Node* label = ui.Find(InPanel("PlaceSuggestionList/Suggestion1/Label"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetComponent<Text>()->text, "Tokyo (JP)");
  // Cities, countries and natural features, each ranked by its people (a country by those of
  // its places, a feature like a city whose label shows as far).
  struct FirstSuggestion {
    const char* typed;
    const char* first;
  };
  // "everest" finds "Mount Everest", so a match may begin at a later word of the name; "koln" and
  // "sao paulo" are typed without their accents.
  const FirstSuggestion cases[] = {
      {"sao paulo", "São Paulo (BR)"},
      {"koln", "Köln (DE)"},
      {"ja", "Japan"},  // before Jakarta
      {"mediterranean", "Mediterranean Sea"},
      {"mount fuji", "Mount Fuji"},
      {"sahara", "Sahara"},  // before Saharanpur
      {"everest", "Mount Everest"},
  };
  for (const FirstSuggestion& c : cases) {
    SCOPED_TRACE(c.typed);
    // Replaces the previous case's text, where typing would add to it. The frames stepped next
    // come before the label is read.
    ApplicationData::GetADO()->gc->InputPositionLat->SetText(c.typed);
    scene.Step(2);
    EXPECT_EQ(label->GetComponent<Text>()->text, c.first);
  }
  // A feature's whole name goes there with Go, to where the index has it.
  ApplicationData::GetADO()->gc->InputPositionLat->SetText("mount everest");
  ASSERT_TRUE(ui.Tap(InPanel("ButtonFind")));
  std::string error;
  // The expected coordinates are read from the same file instead of being written here, so the
  // check holds if the content's figures change slightly.
  const auto index = PlaceIndex::Load(places, error);
  ASSERT_NE(index, nullptr) << error;
  const auto everest = index->FindExact("Mount Everest");
  ASSERT_TRUE(everest);
  const PlaceIndex::Place p = index->place(*everest);
  // Makes sure the name stands for the natural feature and not for a town that shares it.
  EXPECT_EQ(p.kind, PlaceIndex::Kind::Feature);
  const auto d = MarkerDirection();
  ASSERT_TRUE(d);
  EXPECT_GT(glm::dot(*d, Expected(p.latitude, p.longitude)), 0.99999f);
}

// Without a usable index the panel says so in the log, suggests nothing, and still takes degrees.
struct NoIndexCase {
  const char* name;
  // Puts the case's file at the path, or leaves it absent by writing nothing.
  std::function<void(const std::string& path)> write;
  // Only the start is compared, because the path or the reason follows it.
  const char* logged;  // the start of the log line
  // Chooses the log list to search: a missing file is an ordinary message, an unusable one an
  // error.
  bool isError;
};

TEST(PositionPanelWithoutAnIndex, TakesDegreesAndSaysWhyInTheLog) {
  const NoIndexCase cases[] = {
      {"missing", [](const std::string&) {}, "Place search: no place index at ", false},
      {"cut short",
       [](const std::string& path) {
         WritePlaces(path);
         // One byte less than a valid index, the smallest cut there is, must already make the file
         // unusable.
         std::filesystem::resize_file(path, std::filesystem::file_size(path) - 1);
       },
       "Place search: the place index is unusable (", true},
      {"not an index",
       [](const std::string& path) { std::ofstream(path) << "Tokyo\t35.7\t139.7\n"; },
       "Place search: the place index is unusable (", true},
  };
  for (const NoIndexCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, because a panel that has already tried its file would not try the
    // next one.
    MainScene scene;
    ClickThrough ui(scene);
    const std::string places = scene.dataDir() + "/places.idx";
    c.write(places);
    BuildSettings::Global().Set("PlaceIndexFile", places);
    ui.SetScreen(1280, 720);
    scene.Load();
    ASSERT_TRUE(scene.StartUp());
    ASSERT_TRUE(ui.Tap(kGlobeButton, 5));
    // Cleared just before the panel first opens, so lines from start-up don't count and the
    // message is shown to come from the opening.
    Log::Clear();
    ASSERT_TRUE(ui.Tap(kPositionButton));
    const auto& lines = c.isError ? Log::ErrorLines() : Log::Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.starts_with(c.logged); }),
              1)
        << ::testing::PrintToString(lines);
    if (!c.isError) EXPECT_TRUE(Log::ErrorLines().empty());
    ASSERT_TRUE(ui.Tap(InPanel("InputPositionLat")));
    ui.Type("tokyo");
    EXPECT_TRUE(ui.NotShown(InPanel("PlaceSuggestionList/Suggestion1")));
    // One press for each of the five letters of "tokyo"; the field must be empty before the
    // degrees are typed, since typing adds to what is there.
    for (int i = 0; i < 5; ++i) ui.PressKey(Key::Backspace, 0);
    EXPECT_EQ(ApplicationData::GetADO()->gc->InputPositionLat->text(), "");
    ui.Type("35.6895");
    ASSERT_TRUE(ui.Tap(InPanel("InputPositionLon")));
    ui.Type("139.69171");
    ASSERT_TRUE(ui.Tap(InPanel("ButtonFind")));
    EXPECT_TRUE(ui.NotShown(kPanel));
    const auto d = MarkerDirection();
    ASSERT_TRUE(d);
    EXPECT_GT(glm::dot(*d, Expected(35.6895, 139.69171)), 0.99999f);
    // The panel tries the file once: opening it again logs nothing more.
    ASSERT_TRUE(ui.Tap(kPositionButton));
    // The log has not been cleared since the first opening, so the one match is that same line; a
    // second try at the file would make it two.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.starts_with(c.logged); }),
              1);
  }
}

}  // namespace
}  // namespace kst::test
