// The panels of the main menu, opened and closed as a person does at the three screen sizes: each
// shows inside the screen, its widgets apart and clear of the main-menu panel, and each has a way
// back — its close button (or the button that opened it) and Escape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CaseName.h"
#include "support/ClickThrough.h"
#include "support/MainScene.h"

namespace kst::test {
namespace {

constexpr std::string_view kMenu = "Root/CanvasMainMenu/";
constexpr std::string_view kContent = "Root/CanvasMainMenu/PanelMainMenu/MainMenuContent/";
constexpr const char* kMainMenuPanel = "Root/CanvasMainMenu/PanelMainMenu";

struct PanelCase {
  const char* name;
  std::vector<std::string> open;  // tapped in turn
  std::string panel;
  std::string close;  // the close button
  // Beside the main-menu panel (which stays and must not be covered), inside it (and clear of
  // the Globe button), or in its place (the tour hides it).
  enum class Place { BesideMenu, InsideMenu, InPlaceOfMenu } place;
};
using Place = PanelCase::Place;

const PanelCase kPanels[] = {
    {"Language",
     {"UISymbolLine/ButtonLanguage"},
     "PanelLanguageSelection",
     "UISymbolLine/ButtonLanguage",
     Place::BesideMenu},
    {"Storage",
     {"UISymbolLine/UI_ButtonCache"},
     "PanelCacheSettings",
     "PanelCacheSettings/ButtonClose",
     Place::BesideMenu},
    {"Vandrel",
     {"UISymbolLine/UI_SymbolVandrel"},
     "UISymbolLine/PanelAppHintVandrel",
     "UISymbolLine/PanelAppHintVandrel/ButtonClose",
     Place::BesideMenu},
    {"Ostrik",
     {"UISymbolLine/UI_SymbolOstrik"},
     "UISymbolLine/PanelAppHintOstrik",
     "UISymbolLine/PanelAppHintOstrik/ButtonClose",
     Place::BesideMenu},
    {"RegionList",
     {"PanelMainMenu/MainMenuContent/SlideViewMainMenu/TabTileDemo",
      "PanelMainMenu/MainMenuContent/GroupTileViewer/Selection"},
     "PanelMainMenu/MainMenuContent/SlideViewTileMenu",
     "PanelMainMenu/MainMenuContent/GroupTileViewer/Selection",
     Place::InsideMenu},
    {"Tour",
     {"PanelMainMenu/MainMenuContent/ButtonTutorial"},
     "PanelMainTutorial",
     "PanelMainTutorial/ButtonTutorialEnd",
     Place::InPlaceOfMenu},
};

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{800, 600}, {1280, 720}, {720, 1280}};

struct Walk {
  std::string name;
  const PanelCase* panel;
  Size size;
  bool byEscape;
};

std::vector<Walk> AllWalks() {
  std::vector<Walk> walks;
  for (const PanelCase& p : kPanels)
    for (const Size& s : kSizes)
      for (const bool escape : {false, true})
        walks.push_back({std::string(p.name) + " " + std::to_string(s.width) + "x" +
                             std::to_string(s.height) + (escape ? " Escape" : " Close"),
                         &p, s, escape});
  return walks;
}

std::string Menu(const std::string& path) {
  return std::string(kMenu) + path;
}

class MainMenuPanelsWalk : public ::testing::TestWithParam<Walk> {};

TEST_P(MainMenuPanelsWalk, OpensOnScreenAndClosesAgain) {
  const Walk& w = GetParam();
  const PanelCase& c = *w.panel;
  MainScene scene;
  ClickThrough ui(scene);
  ui.SetScreen(w.size.width, w.size.height);
  ASSERT_TRUE(scene.LoadAndStartUp());
  for (const std::string& button : c.open) ASSERT_TRUE(ui.Tap(Menu(button)));

  const std::string panel = Menu(c.panel);
  ASSERT_TRUE(ui.Shown(panel));
  EXPECT_TRUE(ui.OnScreen(panel));
  EXPECT_TRUE(ui.ChildrenApart(panel));
  if (c.place == Place::BesideMenu) EXPECT_TRUE(ui.Apart({panel, kMainMenuPanel}));
  if (c.place == Place::InsideMenu) {
    EXPECT_TRUE(ui.BoxOf(panel)->Inside(*ui.BoxOf(kMainMenuPanel)))
        << *ui.BoxOf(panel) << " not inside " << *ui.BoxOf(kMainMenuPanel);
    EXPECT_TRUE(ui.Apart({panel, std::string(kContent) + "ButtonGlobe"}));
    // The panel's corner symbol covers none of its buttons (it hid a region's name).
    EXPECT_TRUE(ui.Apart({panel, std::string(kMainMenuPanel) + "/UI_SymbolKestraneNextUpdate"}));
  }
  EXPECT_TRUE(ui.NoneUntranslated());

  if (w.byEscape) {
    EXPECT_FALSE(ui.PressEscape()) << "Escape closes the panel, it does not end the program";
  } else {
    EXPECT_TRUE(ui.Tap(Menu(c.close)));
  }
  EXPECT_TRUE(ui.NotShown(panel));
  EXPECT_TRUE(ui.InMainMenu());
  EXPECT_TRUE(ui.Shown(kMainMenuPanel));
}

INSTANTIATE_TEST_SUITE_P(MainMenu, MainMenuPanelsWalk, ::testing::ValuesIn(AllWalks()), CaseName());

}  // namespace
}  // namespace kst::test
