/*
 * Checks how a command table orders, matches, chains and reports its entries, first on small
 * tables made for the test and last on the program's own. The test actions append one letter to a
 * shared list and a memory sink collects the analytics events, so a dispatch is judged by the
 * letters, their order and the events it leaves. The fixture empties the list and installs the
 * sink before a test, then removes the sink and restores the environment, because these outlive
 * the single test. The last test dispatches nothing: it looks up commands and compares positions.
 */
#include "ui/CommandTable.h"

#include <gtest/gtest.h>

#include "platform/device/MemoryAnalyticsSink.h"
#include "platform/env/Environment.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

// What the test actions did, in order.
std::vector<std::string> g_ran;

// The letter is a template argument, so every tag gives a plain function whose address a constexpr
// entry can hold; the action needs no captured state to say which one ran.
template <char Tag>
void Record(GUIControl&) {
  g_ran.push_back(std::string(1, Tag));
}

class CommandTableTest : public ::testing::Test {
 protected:
  CommandTableTest() : previous_(Environment::Current()) {
    g_ran.clear();
    AnalyticsSink::SetCurrent(&events);
  }
  // The sink is withdrawn here, before the member it points to is destroyed.
  ~CommandTableTest() override {
    AnalyticsSink::SetCurrent(nullptr);
    Environment::SetCurrent(previous_);
  }

  GUIControl gc;  // not in a scene: the table only hands it to the actions
  MemoryAnalyticsSink events;
  CommandTable table;

 private:
  // Held by value, so a test that makes another environment current leaves this one as it was.
  Environment previous_;
};

TEST_F(CommandTableTest, SectionsGiveTheOrderWhateverTheOrderOfAdding) {
  static constexpr CommandEntry kLate[] = {{"Go", &Record<'c'>}, {"Go", &Record<'d'>}};
  static constexpr CommandEntry kEarly[] = {{"Go", &Record<'a'>}, {"Other", &Record<'x'>}};
  static constexpr CommandEntry kMiddle[] = {{"Go", &Record<'b'>}};
  // Added as TileOptions, MainMenu, GlobeScenes, but run as MainMenu (a), GlobeScenes (b),
  // TileOptions (c, d). Within a section the array's order stays, and every entry that matches
  // runs, not just the first.
  table.Add(CommandSection::TileOptions, kLate);
  table.Add(CommandSection::MainMenu, kEarly);
  table.Add(CommandSection::GlobeScenes, kMiddle);
  table.Dispatch(gc, "Go");
  EXPECT_EQ(g_ran, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(table.size(), 5u);
  // The sequence is Go, Other, Go, Go, Go: the entry that did not match keeps its place.
  EXPECT_EQ(table.Sequence()[1].command, "Other");
}

TEST_F(CommandTableTest, AReplacedCommandRunsTheLaterEntriesOfTheNewOne) {
  static constexpr CommandEntry kEntries[] = {
      {"LoadMenu", &Record<'0'>},  // before the replacement: not reached
      {"AbortDownload", &Record<'a'>, "AbortDownload", "LoadMenu"},
      {"AbortDownload", &Record<'x'>},  // after it: the command is "LoadMenu" now
      {"LoadMenu", &Record<'m'>},
  };
  table.Add(CommandSection::ViewTransitions, kEntries);
  // One pass over the entries: the first is skipped, the second runs "a" and turns the command
  // into "LoadMenu", the third no longer matches, and the fourth runs "m". The pass does not start
  // again, so "0" stays out.
  table.Dispatch(gc, "AbortDownload");
  EXPECT_EQ(g_ran, (std::vector<std::string>{"a", "m"}));
  EXPECT_EQ(events.names(), std::vector<std::string>{"AbortDownload"});
}

TEST_F(CommandTableTest, MatchingIsExactAndCaseSensitive) {
  // The entry names an event as well, so a near miss that matched would show in both the letters
  // and the sink.
  static constexpr CommandEntry kEntries[] = {{"LoadMenu", &Record<'m'>, "LoadMenu"}};
  table.Add(CommandSection::ViewTransitions, kEntries);
  for (const char* near : {"loadmenu", "LOADMENU", "LoadMenu ", " LoadMenu", "LoadMen", ""})
    table.Dispatch(gc, near);
  EXPECT_TRUE(g_ran.empty());
  EXPECT_TRUE(events.events().empty());
  EXPECT_FALSE(table.Handles("loadmenu"));
  EXPECT_TRUE(table.Handles("LoadMenu"));
}

TEST_F(CommandTableTest, EventsFollowTheActionAndStayHomeOnTheEditor) {
  // Without an action the entry still counts as handled and sends its event.
  static constexpr CommandEntry kEntries[] = {
      {"OpenAppHintPanelOstrik", nullptr, "OpenAppHintPanelOstrik"}};
  table.Add(CommandSection::ExternalPages, kEntries);
  table.Dispatch(gc, "OpenAppHintPanelOstrik");
  ASSERT_EQ(events.events().size(), 1u);
  EXPECT_EQ(events.events()[0],
            (MemoryAnalyticsSink::Event{"OpenAppHintPanelOstrik", std::nullopt}));
  // The same dispatch again, now as the editor: the count staying at 1 shows that neither the
  // table's event nor one sent directly by the controller gets through.
  Environment editor = Environment::Current();
  editor.SetPlatform(RuntimePlatform::WindowsEditor);
  Environment::SetCurrent(editor);
  table.Dispatch(gc, "OpenAppHintPanelOstrik");
  gc.AnalyticSendData("Platform", {{"PlatformName", "WindowsEditor"}});
  EXPECT_EQ(events.events().size(), 1u);
}

TEST_F(CommandTableTest, TheDictionaryFormCarriesItsData) {
  gc.AnalyticSendData("LoaderTiles", {{"TileScene", "loader_sizilien"}});
  ASSERT_EQ(events.events().size(), 1u);
  EXPECT_EQ(events.events()[0].data, (AnalyticsSink::EventData{{"TileScene", "loader_sizilien"}}));
}

TEST_F(CommandTableTest, AddingTheSameEntriesTwiceIsACallersBug) {
  static constexpr CommandEntry kEntries[] = {{"Go", &Record<'a'>}};
  table.Add(CommandSection::MainMenu, kEntries);
  // The death check runs the second Add in a child process. Repeating a command is allowed when
  // the actions differ, as "c" and "d" do in the first test; here command and action are both the
  // same.
  EXPECT_DEATH(table.Add(CommandSection::MainMenu, kEntries), "CommandTable::Add: \"Go\"");
}

// The program's table holds every command the interface sends that this build acts on.
TEST(MainCommandTable, HoldsTheCommandsOfTheMenusTutorialPagesOptionsAndViews) {
  const CommandTable& table = CommandTable::Main();
  for (const char* command : {"SelectTutorial",
                              "SelectGroupBorderless",
                              "SelectGroupBorders",
                              "SelectGroupWaterless",
                              "SelectGroupASTER",
                              "SelectTileDemo",
                              "ToggleMapBrowser",
                              "SelectLanguage",
                              "ShowCacheSettings",
                              "ToggleCacheSetting",
                              "SaveSettings",
                              "ToggleGlobeMapSelection",
                              "ToggleOptionsMenu",
                              "DisasterClose",
                              "DisasterMoreDetails",
                              "TileLoaderClose",
                              "LoadTutorial",
                              "LoadTutorial1",
                              "LoadEarth2KSeaTutorial",
                              "LoadTutorial2",
                              "LoadTileDemo2Tutorial",
                              "LoadTutorial3",
                              "EndTutorial",
                              "OpenAppHintPanelVandrel",
                              "OpenAppHintPanelOstrik",
                              "VisitVandrel",
                              "VisitOstrik",
                              "NextUpdateInfo",
                              "ReadManual",
                              "ShowProjectPage",
                              "ShowPrivacyPolicy",
                              "AirToggle",
                              "LightToggle",
                              "RotateToggle",
                              "DisasterToggle",
                              "TileToggle",
                              "SeasonChange",
                              "AbortDownload",
                              "LoadMenu",
                              "TileSceneRemover"})
    EXPECT_TRUE(table.Handles(command)) << command;
  // "AbortDownload" hands over to "LoadMenu", which must therefore come later.
  const auto sequence = table.Sequence();
  // Position of the first entry with this command, or the length of the sequence if there is none.
  const auto at = [&](std::string_view c) {
    return std::find_if(sequence.begin(), sequence.end(),
                        [&](const CommandEntry& e) { return e.command == c; }) -
           sequence.begin();
  };
  EXPECT_LT(at("AbortDownload"), at("LoadMenu"));
  EXPECT_EQ(sequence[at("AbortDownload")].then, "LoadMenu");
}

}  // namespace
}  // namespace kst::test
