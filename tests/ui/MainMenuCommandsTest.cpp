// The main menu's commands on the real main scene.
#include <array>

#include "DispatcherScene.h"
#include "localization/LokaID.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace kst::test {
namespace {

// Both prefixes end in a slash, so a name or a longer relative path can be appended as it is.
constexpr std::string_view kMenu = "Root/CanvasMainMenu/PanelMainMenu/MainMenuContent/";
constexpr std::string_view kViews = "Root/CanvasInGameMenu/";

// Both parts become std::string first, because operator+ does not join two string views.
std::string MenuPath(std::string_view name) {
  return std::string(kMenu) + std::string(name);
}
std::string ViewPath(std::string_view name) {
  return std::string(kViews) + std::string(name);
}

using MainMenuCommandsTest = DispatcherScene;

struct TabCase {
  const char* command;
  size_t shown;  // index into kGroups
  // Whether the command also reports an event, which then carries the command's own name.
  bool event;
};
// The order matters: the tab cases refer to these groups by index, so an entry that is moved or
// inserted here needs the indices in the cases changed too.
constexpr std::array<std::string_view, 6> kGroups = {"GroupTutorial",   "GroupBorderless",
                                                     "GroupBorders",    "GroupWaterless",
                                                     "GroupTileViewer", "GroupASTER3"};

class MapGroupTab : public DispatcherScene, public ::testing::WithParamInterface<TabCase> {};

// The wanted group starts hidden and the other five shown, so all six have to change. A command
// that only showed its own group, or only hid the rest, would fail.
TEST_P(MapGroupTab, ShowsItsGroupAndHidesTheOthers) {
  const TabCase& c = GetParam();
  Start();
  // Start from a muddle: every group but the wanted one shown.
  for (size_t i = 0; i < kGroups.size(); ++i) At(MenuPath(kGroups[i]))->SetActive(i != c.shown);
  Send(c.command);
  for (size_t i = 0; i < kGroups.size(); ++i)
    EXPECT_EQ(Shown(MenuPath(kGroups[i])), i == c.shown) << kGroups[i];
  EXPECT_EQ(EventNames(),
            c.event ? std::vector<std::string>{c.command} : std::vector<std::string>{});
  EXPECT_FALSE(SettingsWritten());
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// The command doubles as the name of the test case, which works because gtest accepts letters and
// digits there; a command with other characters would need converting.
INSTANTIATE_TEST_SUITE_P(Tabs, MapGroupTab,
                         ::testing::Values(TabCase{"SelectTutorial", 0, true},
                                           TabCase{"SelectGroupBorderless", 1, false},
                                           TabCase{"SelectGroupBorders", 2, false},
                                           TabCase{"SelectGroupWaterless", 3, false},
                                           TabCase{"SelectTileDemo", 4, false},
                                           TabCase{"SelectGroupASTER", 5, false}),
                         [](const auto& info) { return std::string(info.param.command); });

// The language and cache panels share their place; each one's event goes out only when it opens.
struct PanelCase {
  // Also the name of the event that is expected when the panel opens.
  const char* command;
  const char* panel;
  const char* other;
};

class SharedPlacePanel : public DispatcherScene, public ::testing::WithParamInterface<PanelCase> {};

// The other panel starts open, so the first call has to close it as well as open its own. The
// second call must leave both closed rather than bring the other one back. The event list still
// has its single entry then, which shows that closing reports nothing.
TEST_P(SharedPlacePanel, SentTwiceOpensThenClosesAndReportsTheOpeningOnly) {
  const PanelCase& c = GetParam();
  Start();
  const std::string panel = std::string("Root/CanvasMainMenu/") + c.panel;
  const std::string other = std::string("Root/CanvasMainMenu/") + c.other;
  At(other)->SetActive(true);
  Send(c.command);
  EXPECT_TRUE(Shown(panel));
  EXPECT_FALSE(Shown(other)) << "the first call closes the other panel";
  EXPECT_EQ(EventNames(), std::vector<std::string>{c.command});
  Send(c.command);
  EXPECT_FALSE(Shown(panel));
  EXPECT_FALSE(Shown(other));
  EXPECT_EQ(EventNames(), std::vector<std::string>{c.command});
  EXPECT_FALSE(SettingsWritten());
}

INSTANTIATE_TEST_SUITE_P(Panels, SharedPlacePanel,
                         ::testing::Values(PanelCase{"SelectLanguage", "PanelLanguageSelection",
                                                     "PanelCacheSettings"},
                                           PanelCase{"ShowCacheSettings", "PanelCacheSettings",
                                                     "PanelLanguageSelection"}),
                         [](const auto& info) { return std::string(info.param.command); });

// Clicks the scene's own button instead of sending the command, so this also covers the wiring
// from the button to the dispatcher. The event name shows which command arrived.
TEST_F(MainMenuCommandsTest, TheLanguageButtonReachesTheDispatcher) {
  Start();
  Node* button = At("Root/CanvasMainMenu/UISymbolLine/ButtonLanguage");
  ASSERT_NE(button, nullptr);
  button->GetComponent<Button>()->Click();
  EXPECT_TRUE(Shown("Root/CanvasMainMenu/PanelLanguageSelection"));
  EXPECT_EQ(EventNames(), std::vector<std::string>{"SelectLanguage"});
}

// In a tile scene (a live tile manager) the tile options are the menu in question, on the globe
// the globe's; the second, closing call stores the options.
class OptionsMenu : public DispatcherScene, public ::testing::WithParamInterface<bool> {};

// The parameter is true for a tile scene. The map style chooser starts open, so the first call
// must close it while opening the one menu that fits the view. The settings file is checked after
// each call, since a write on opening would otherwise go unnoticed behind the one on closing.
TEST_P(OptionsMenu, OpensThenClosesAndWritesTheSettingsOnClosingOnly) {
  const bool tileScene = GetParam();
  Start();
  // The tile manager's class comes with the tile regions; the dispatcher only asks whether the
  // application state refers to a live one, which any live component stands in for here.
  Node* region = Node::Create("RegionStandIn");
  // The node is created in both cases, but only the tile scene refers to its component; on the
  // globe the application state is left as start-up made it.
  if (tileScene) ado().tileManager.Reset(region->AddComponent<Button>());
  const std::string menu = ViewPath(tileScene ? "MenuOptionsTiles" : "MenuOptions");
  const std::string otherMenu = ViewPath(tileScene ? "MenuOptions" : "MenuOptionsTiles");
  const std::string chooser = ViewPath("UI_InGameMenu/UI_PanelGlobeMapSelection");
  At(chooser)->SetActive(true);

  Send("ToggleOptionsMenu");
  EXPECT_TRUE(Shown(menu));
  EXPECT_FALSE(Shown(otherMenu));
  EXPECT_FALSE(Shown(chooser));
  EXPECT_FALSE(SettingsWritten());

  Send("ToggleOptionsMenu");
  EXPECT_FALSE(Shown(menu));
  EXPECT_TRUE(SettingsWritten());
  EXPECT_TRUE(EventNames().empty());
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Views, OptionsMenu, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "TileScene" : "Globe"; });

// The application state is still given a tile manager here, but its node is destroyed before the
// command is sent. The dispatcher must therefore ask whether the component is alive, not merely
// whether a reference was once set; otherwise the tile options would open on the globe.
TEST_F(MainMenuCommandsTest, ADestroyedTileManagerCountsAsNone) {
  Start();
  Node* region = Node::Create("RegionStandIn");
  ado().tileManager.Reset(region->AddComponent<Button>());
  Engine::Get().DestroyImmediate(region);
  Send("ToggleOptionsMenu");
  EXPECT_TRUE(Shown(ViewPath("MenuOptions")));
  EXPECT_FALSE(Shown(ViewPath("MenuOptionsTiles")));
}

// Both menus are opened by hand so that one call has to close the two of them, whichever view is
// active. The second call closes the chooser.
TEST_F(MainMenuCommandsTest, TheMapStyleChooserClosesBothOptionMenus) {
  Start();
  At(ViewPath("MenuOptions"))->SetActive(true);
  At(ViewPath("MenuOptionsTiles"))->SetActive(true);
  Send("ToggleGlobeMapSelection");
  EXPECT_FALSE(Shown(ViewPath("MenuOptions")));
  EXPECT_FALSE(Shown(ViewPath("MenuOptionsTiles")));
  EXPECT_TRUE(Shown(ViewPath("UI_InGameMenu/UI_PanelGlobeMapSelection")));
  Send("ToggleGlobeMapSelection");
  EXPECT_FALSE(Shown(ViewPath("UI_InGameMenu/UI_PanelGlobeMapSelection")));
  EXPECT_FALSE(SettingsWritten());
}

// Follows two toggles there and back. Each must swap the two lists and also change the selection
// button's text ID together with the text displayed, so that a later lookup by ID gives the same
// label.
TEST_F(MainMenuCommandsTest, TheMapBrowserSwapsTheTabStripAndTheRegionList) {
  Start();
  Node* selection = At(MenuPath("GroupTileViewer/Selection/Label"));
  ASSERT_NE(selection, nullptr);
  auto* loka = selection->GetComponent<LokaID>();
  auto* label = selection->GetComponent<Text>();
  ASSERT_TRUE(loka && label);
  ASSERT_TRUE(Shown(MenuPath("SlideViewMainMenu")));
  ASSERT_FALSE(Shown(MenuPath("SlideViewTileMenu")));
  // The tile viewer's group is hidden meanwhile: its button still follows.
  At(MenuPath("GroupTileViewer"))->SetActive(false);
  Send("ToggleMapBrowser");
  EXPECT_FALSE(Shown(MenuPath("SlideViewMainMenu")));
  EXPECT_TRUE(Shown(MenuPath("SlideViewTileMenu")));
  EXPECT_EQ(loka->StringID, "TILEVIEWER_SELECTION_LOADER_CLOSE");
  EXPECT_EQ(label->text, ado().Loka("TILEVIEWER_SELECTION_LOADER_CLOSE"));
  Send("ToggleMapBrowser");
  EXPECT_TRUE(Shown(MenuPath("SlideViewMainMenu")));
  EXPECT_FALSE(Shown(MenuPath("SlideViewTileMenu")));
  EXPECT_EQ(loka->StringID, "TILEVIEWER_SELECTION_LOADER");
  EXPECT_EQ(label->text, ado().Loka("TILEVIEWER_SELECTION_LOADER"));
  // The two texts must differ, or the comparisons above would pass even if the label had never
  // changed.
  EXPECT_NE(label->text, ado().Loka("TILEVIEWER_SELECTION_LOADER_CLOSE"));
  // The tile menu takes the main menu's state even when both were shown.
  At(MenuPath("SlideViewTileMenu"))->SetActive(true);
  // The main menu is shown at this point, so it hides and the tile menu stays visible. Inverting
  // each list by itself would hide both and leave the menu empty.
  Send("ToggleMapBrowser");
  EXPECT_FALSE(Shown(MenuPath("SlideViewMainMenu")));
  EXPECT_TRUE(Shown(MenuPath("SlideViewTileMenu")));
}

TEST_F(MainMenuCommandsTest, SavingCommandsWriteTheSettingsFile) {
  Start();
  for (const char* command : {"SaveSettings", "ToggleCacheSetting"}) {
    // Removing the file in each round keeps the first command's write from passing for the
    // second's.
    ForgetSettingsFile();
    Send(command);
    EXPECT_TRUE(SettingsWritten()) << command;
  }
  // The stored cache toggle is the widget's state.
  gc().ToggleCacheSetting->SetIsOnWithoutNotify(true);
  // The widget was set without notifying, so the value found in the file must have been read from
  // it by this command.
  Send("ToggleCacheSetting");
  EXPECT_NE(scene.ReadSettings().find("CacheAutoClear=1"), std::string::npos)
      << scene.ReadSettings();
}

TEST_F(MainMenuCommandsTest, InfoPanelsClose) {
  Start();
  // std::pair deduces const char* for both literals whatever their length, so the two entries have
  // one type and can share the braced list.
  for (const auto& [command, panel] :
       {std::pair{"DisasterClose", "UI_InGameMenu/PanelDisasterInfo"},
        std::pair{"TileLoaderClose", "UI_InGameMenu/PanelTileLoaderInfo"}}) {
    At(ViewPath(panel))->SetActive(true);
    Send(command);
    EXPECT_FALSE(Shown(ViewPath(panel))) << command;
  }
  Send("DisasterMoreDetails");
  // The list holds this one event only, so the two closing commands before it reported none.
  EXPECT_EQ(EventNames(), std::vector<std::string>{"DisasterMoreDetails"});
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kst::test
