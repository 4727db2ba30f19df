#include "ui/ViewTransitions.h"

#include <array>

#include "core/ApplicationData.h"
#include "globe/RotatingCamera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/CommandTable.h"
#include "ui/ControlSteps.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

constexpr std::string_view kEmptyScene = "empty";

// The globe view's widgets that a tile scene shows and leaving it hides (the one-finger control
// too: it belongs to the tile view and would otherwise stay over the globe or the main menu).
constexpr std::array kTileSceneWidgets = {
    KST_GC_NODE(HeightGradientDisplay), KST_GC_NODE(PanelTileLoaderInfo),
    KST_GC_NODE(UISymbolGoogleMaps),    KST_GC_NODE(TileCurvedSwitcherPanel),
    KST_GC_NODE(MenuOptions),           KST_GC_NODE(MenuOptionsTiles),
    KST_GC_NODE(PanelOneFingerControl),
};

// What the main menu hides of the views and the tutorial (the position panel too: it would stay
// open over the main menu).
constexpr std::array kMenusAndTutorial = {
    KST_GC_NODE(MenuOptionsTiles),     KST_GC_NODE(MenuOptions),
    KST_GC_NODE(PanelMainTutorial),    KST_GC_NODE(PanelInGameTutorial),
    KST_GC_NODE(PanelInGameTutorial2), KST_GC_NODE(TutorialZoomHint),
    KST_GC_NODE(InputPositionPanel),
};

constexpr std::array kMainMenuSymbols = {
    KST_GC_NODE(UI_SymbolVandrel),
    KST_GC_NODE(UI_SymbolOstrik),
    KST_GC_NODE(UI_SymbolKestraneNextUpdate),
};

// A node reference of the application state with its field name.
struct StateNodeField {
  Ref<Node> ApplicationData::*member;
  std::string_view name;
};
constexpr StateNodeField kGlobeBase{&ApplicationData::GlobeBase, "GlobeBase"};
constexpr StateNodeField kGlobeBaseCams{&ApplicationData::GlobeBaseCams, "GlobeBaseCams"};
constexpr StateNodeField kGlobeBaseLight{&ApplicationData::GlobeBaseLight, "GlobeBaseLight"};
constexpr StateNodeField kGlobeBaseMarkers{&ApplicationData::GlobeBaseMarkers, "GlobeBaseMarkers"};
constexpr StateNodeField kGlobeBaseLightTexLayer{&ApplicationData::GlobeBaseLightTexLayer,
                                                 "GlobeBaseLightTexLayer"};
constexpr StateNodeField kGlobeBaseCloudTexLayer{&ApplicationData::GlobeBaseCloudTexLayer,
                                                 "GlobeBaseCloudTexLayer"};

// The globe's nodes that leaving a tile scene shows again (beside the node that carries the whole
// globe). The return to the menu shows them once more after its own scene load; the markers were
// shown by the tile scene's removal before.
constexpr std::array kGlobeNodesForGlobeView = {kGlobeBaseCams, kGlobeBaseLight, kGlobeBaseMarkers,
                                                kGlobeBaseLightTexLayer, kGlobeBaseCloudTexLayer};
constexpr std::array kGlobeNodesForMainMenu = {kGlobeBaseCams, kGlobeBaseLight,
                                               kGlobeBaseLightTexLayer, kGlobeBaseCloudTexLayer};

template <size_t N>
void ShowGlobe(const ApplicationData& ado, const std::array<StateNodeField, N>& nodes) {
  if (Node* surface = Required(ado.GlobeBase, kGlobeBase.name)) SetShown(surface->parent(), true);
  for (const StateNodeField& f : nodes) SetShown(Required(ado.*f.member, f.name), true);
}

void ShowGlobeLevel(GUIControl& gc) {
  if (Image* level = Required(gc.DisplayAppLevel, "DisplayAppLevel"))
    level->sprite = gc.SpriteLevelGlobe;
}

// Replaces the current scene by the empty one; the persistent root with the globe and the
// interface stays. Assets are shared by reference count, so those that only the old scene used
// are released with it.
void LoadEmptyScene() {
  Engine::Get().LoadScene(kEmptyScene);
}

// Stops the scene loader (and any other frame task of the controller) and takes the loading
// display down; the return to the main menu follows as "LoadMenu" in the same call.
void AbortDownload(GUIControl& gc) {
  gc.StopAllTasks();
  SetShown(gc, KST_GC_NODE(LoadingScreenPanel), false);
  if (RectTransform* content = Required(gc.MainMenuRectTransform, "MainMenuRectTransform"))
    SetShown(content->node(), true);
  SetShown(gc, KST_GC_NODE(LoadingScreenAbortButton), false);
  gc.m_DownloadRunning = false;
  gc.m_DownloadFailed = false;
}

// Leaves a tile scene for the globe view; the marker list is rebuilt once the globe camera is
// active again.
void TileSceneRemover(GUIControl& gc) {
  gc.ResetOverlays();
  SetShown(gc, kTileSceneWidgets, false);
  ShowGlobeLevel(gc);
  SetShown(gc, KST_GC_NODE(DisplayDownload), false);
  SetShown(gc, KST_GC_NODE(UI_PanelGlobeMapSelectionSymbol), true);
  // The region's data-source notice goes with it.
  if (gc.TextCopyright) SetShown(gc.TextCopyright->node(), false);
  LoadEmptyScene();
  ApplicationData* ado = RequiredState(gc);
  if (!ado) return;
  ShowGlobe(*ado, kGlobeNodesForGlobeView);
  if (Node* cams = Required(ado->GlobeBaseCams, kGlobeBaseCams.name); cams && cams->childCount())
    ado->ActiveCamera = cams->child(0);
  ado->UpdateMarkerList();
  const Engine& engine = Engine::Get();
  gc.Globe = engine.Find("globe");
  gc.GlobeGlow = engine.Find("globe/Clouds");
  gc.GlobeLights = engine.Find("globe/Lights");
  gc.SunLight = engine.Find("Directional light");
}

// Returns to the main menu from any view; in the main menu it rebuilds the same state.
void LoadMenu(GUIControl& gc) {
  gc.GUICommand("TileSceneRemover");
  SetShown(gc, KST_GC_NODE(PanelMainMenu), true);
  gc.TutorialMode = false;
  WriteSettings(gc);
  // Behind the main menu the globe always shows clouds and night lights, whatever the options.
  if (gc.GlobeGlow) gc.GlobeGlow->SetActive(true);
  if (gc.GlobeLights)
    if (auto* renderer = gc.GlobeLights->GetComponent<MeshRenderer>()) renderer->SetEnabled(true);
  if (gc.DisasterMarkerObject) gc.DisasterMarkerObject->SetActive(false);
  if (gc.TileLoaderMarkerObject) gc.TileLoaderMarkerObject->SetActive(false);
  ShowGlobeLevel(gc);
  gc.ResetOverlays();
  SetShown(gc, kMenusAndTutorial, false);
  gc.TutorialMode = false;
  ApplicationData* ado = RequiredState(gc);
  // A scene still loading is abandoned: it must not complete into the menu. The bundle of the
  // region or globe scene goes before its scene does.
  if (ado) ado->LeaveScene();
  LoadEmptyScene();
  if (ado) ado->m_SceneName.clear();
  SetShown(gc, kMainMenuSymbols, true);
  if (ado) ShowGlobe(*ado, kGlobeNodesForMainMenu);
  SetShown(gc, KST_GC_NODE(UI_MainMenu), true);
  SetShown(gc, KST_GC_NODE(UI_InGameMenu), false);
  // The main menu's rotator swings the globe camera again; the user's control of the orbit camera
  // ends.
  gc.SetMenuCameraRotation(true);
}

constexpr CommandEntry kViewTransitionCommands[] = {
    {"AbortDownload", &AbortDownload, "AbortDownload", "LoadMenu"},
    {"LoadMenu", &LoadMenu},
    {"TileSceneRemover", &TileSceneRemover},
};

}  // namespace

void AddViewTransitionCommands(CommandTable& table) {
  table.Add(CommandSection::ViewTransitions, kViewTransitionCommands);
}

}  // namespace kst
