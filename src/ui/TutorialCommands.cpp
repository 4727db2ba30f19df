#include "ui/TutorialCommands.h"

#include <array>

#include "core/ApplicationData.h"
#include "ui/CommandTable.h"
#include "ui/ControlSteps.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

// The tile region that the tutorial's third step shows.
constexpr std::string_view kTutorialRegion = "loader_grandcanyon";

constexpr std::array kTutorialPanels = {
    KST_GC_NODE(PanelMainTutorial),
    KST_GC_NODE(PanelInGameTutorial),
    KST_GC_NODE(PanelInGameTutorial2),
};

void LoadTutorial(GUIControl& gc) {
  SetShown(gc, KST_GC_NODE(UI_SymbolKestraneNextUpdate), false);
  gc.TutorialMode = true;
  SetShown(gc, KST_GC_NODE(PanelMainMenu), false);
  SetShown(gc, KST_GC_NODE(PanelMainTutorial), true);
}

// Before the tutorial's globe loads (the load itself is the globe scenes' entry).
void CloseMainTutorial(GUIControl& gc) {
  SetShown(gc, KST_GC_NODE(PanelMainTutorial), false);
}

void ShowInGameTutorial(GUIControl& gc) {
  SetShown(gc, KST_GC_NODE(PanelInGameTutorial), true);
}

// Before the tutorial's tile region loads (the load itself is the tile regions' entry).
void CloseInGameTutorial(GUIControl& gc) {
  SetShown(gc, KST_GC_NODE(PanelInGameTutorial), false);
}

void ShowInGameTutorial2(GUIControl& gc) {
  SetShown(gc, KST_GC_NODE(PanelInGameTutorial2), true);
}

// The event tells whether the tutorial was left in its last step (in the tile region) or earlier.
void EndTutorial(GUIControl& gc) {
  SetShown(gc, kTutorialPanels, false);
  gc.TutorialMode = false;
  SetShown(gc, KST_GC_NODE(PanelMainMenu), true);
  SetShown(gc, KST_GC_NODE(UI_SymbolKestraneNextUpdate), true);
  const ApplicationData* ado = RequiredState(gc);
  const bool inRegion = ado && ado->m_SceneName == kTutorialRegion;
  gc.AnalyticSendData(inRegion ? "EndTutorialStep3" : "EndTutorialStep1");
}

constexpr CommandEntry kTutorialCommands[] = {
    {"LoadTutorial", &LoadTutorial, "LoadTutorial"},
    {"LoadTutorial1", nullptr, "LoadTutorial1"},
    {"LoadEarth2KSeaTutorial", &CloseMainTutorial},
    {"LoadTutorial2", &ShowInGameTutorial, "LoadTutorial2"},
    {"LoadTileDemo2Tutorial", &CloseInGameTutorial, "LoadTutorial2"},
    // Sent by the scene loader once the tutorial's region has loaded.
    {"LoadTutorial3", &ShowInGameTutorial2, "LoadTutorial3"},
    {"EndTutorial", &EndTutorial},
};

}  // namespace

void AddTutorialCommands(CommandTable& table) {
  table.Add(CommandSection::Tutorial, kTutorialCommands);
}

}  // namespace kst
