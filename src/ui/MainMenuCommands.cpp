#include "ui/MainMenuCommands.h"

#include <array>
#include <cstddef>

#include "core/ApplicationData.h"
#include "localization/LokaID.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/CommandTable.h"
#include "ui/ControlSteps.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

// The map groups that the tabs choose among; each tab shows exactly one of them.
constexpr std::array kMapGroups = {
    KST_GC_NODE(GroupTutorial),  KST_GC_NODE(GroupBorderless), KST_GC_NODE(GroupBorders),
    KST_GC_NODE(GroupWaterless), KST_GC_NODE(GroupTileViewer), KST_GC_NODE(GroupASTER3),
};

template <size_t Shown>
void ShowMapGroup(GUIControl& gc) {
  for (size_t i = 0; i < kMapGroups.size(); ++i) SetShown(gc, kMapGroups[i], i == Shown);
}

// The language and the cache panel share one place: opening one closes the other.
struct SharedPlacePanel {
  GUINodeField panel;
  GUINodeField other;
  std::string_view openedEvent;
};
constexpr SharedPlacePanel kLanguagePanel{KST_GC_NODE(PanelLanguageSelection),
                                          KST_GC_NODE(PanelCacheSettings), "SelectLanguage"};
constexpr SharedPlacePanel kCachePanel{KST_GC_NODE(PanelCacheSettings),
                                       KST_GC_NODE(PanelLanguageSelection), "ShowCacheSettings"};

template <const SharedPlacePanel& P>
void ToggleSharedPlacePanel(GUIControl& gc) {
  Node* panel = Required(gc, P.panel);
  if (!panel) return;
  const bool opened = ToggleShown(panel);
  if (Node* other = Required(gc, P.other); IsShown(other)) SetShown(other, false);
  if (opened) gc.AnalyticSendData(P.openedEvent);
}

// The texts of the tile viewer's "Selection" buttons: open the region list, or close it.
constexpr std::string_view kSelectionButton = "Selection";
constexpr std::string_view kOpenRegionList = "TILEVIEWER_SELECTION_LOADER";
constexpr std::string_view kCloseRegionList = "TILEVIEWER_SELECTION_LOADER_CLOSE";

// The main menu's slide view and the tile menu's take turns; the tile viewer's "Selection"
// buttons say what a press does next. Hidden buttons are relabelled too, so that they are right
// when their group shows again.
void ToggleMapBrowser(GUIControl& gc) {
  Node* mainMenu = Required(gc, KST_GC_NODE(SlideViewMainMenu));
  if (!mainMenu) return;
  const bool mainMenuWasShown = mainMenu->activeSelf();
  mainMenu->SetActive(!mainMenuWasShown);
  SetShown(gc, KST_GC_NODE(SlideViewTileMenu), mainMenuWasShown);

  Node* tileViewer = Required(gc, KST_GC_NODE(GroupTileViewer));
  const ApplicationData* ado = RequiredState(gc);
  if (!tileViewer || !ado) return;
  const std::string_view id = mainMenuWasShown ? kCloseRegionList : kOpenRegionList;
  for (Button* button : tileViewer->GetComponentsInChildren<Button>(true)) {
    if (button->node()->name() != kSelectionButton) continue;
    auto* loka = button->node()->GetComponentInChildren<LokaID>(true);
    auto* label = button->node()->GetComponentInChildren<Text>(true);
    if (!loka || !label) {
      ReportUnassigned("localised label of " + button->node()->path());
      continue;
    }
    loka->StringID = id;
    label->text = ado->Loka(id);
  }
}

void SaveSettings(GUIControl& gc) {
  WriteSettings(gc);
}

void ToggleGlobeMapSelection(GUIControl& gc) {
  SetShown(gc, KST_GC_NODE(MenuOptionsTiles), false);
  SetShown(gc, KST_GC_NODE(MenuOptions), false);
  ToggleShown(Required(gc, KST_GC_NODE(UI_PanelGlobeMapSelection)));
}

// In a tile scene (the application state refers to a live tile manager) the options are the tile
// scene's; closing them stores them.
void ToggleOptionsMenu(GUIControl& gc) {
  SetShown(gc, KST_GC_NODE(UI_PanelGlobeMapSelection), false);
  ApplicationData* ado = RequiredState(gc);
  const bool tileScene = ado && ado->tileManager;
  Node* menu = Required(gc, tileScene ? KST_GC_NODE(MenuOptionsTiles) : KST_GC_NODE(MenuOptions));
  if (!menu) return;
  if (!ToggleShown(menu)) WriteSettings(gc);
}

void DisasterClose(GUIControl& gc) {
  SetShown(gc, KST_GC_NODE(PanelDisasterInfo), false);
}

void TileLoaderClose(GUIControl& gc) {
  SetShown(gc, KST_GC_NODE(PanelTileLoaderInfo), false);
}

constexpr CommandEntry kMainMenuCommands[] = {
    {"SelectTutorial", &ShowMapGroup<0>, "SelectTutorial"},
    {"SelectGroupBorderless", &ShowMapGroup<1>},
    {"SelectGroupBorders", &ShowMapGroup<2>},
    {"SelectGroupWaterless", &ShowMapGroup<3>},
    {"SelectGroupASTER", &ShowMapGroup<5>},
    {"SelectTileDemo", &ShowMapGroup<4>},
    {"ToggleMapBrowser", &ToggleMapBrowser},
    {"SelectLanguage", &ToggleSharedPlacePanel<kLanguagePanel>},
    {"ShowCacheSettings", &ToggleSharedPlacePanel<kCachePanel>},
    // The cache toggle's state is one of the stored options.
    {"ToggleCacheSetting", &SaveSettings},
    {"SaveSettings", &SaveSettings},
    {"ToggleGlobeMapSelection", &ToggleGlobeMapSelection},
    {"ToggleOptionsMenu", &ToggleOptionsMenu},
    {"DisasterClose", &DisasterClose},
    // Opening the marker's link joins with the disaster markers.
    {"DisasterMoreDetails", nullptr, "DisasterMoreDetails"},
    {"TileLoaderClose", &TileLoaderClose},
};

}  // namespace

void AddMainMenuCommands(CommandTable& table) {
  table.Add(CommandSection::MainMenu, kMainMenuCommands);
}

}  // namespace kst
