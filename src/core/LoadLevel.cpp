// The scene loader: a tile region's or a globe scene from its content bundle, and the interface
// dressed for it.
#include <string>

#include "core/ApplicationData.h"
#include "core/AssetBundleManager.h"
#include "globe/RotatingCamera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/NodeTemplate.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

constexpr const char* kTutorialRegion = "loader_grandcanyon";
// The bundle of the sea-floor globe that the tour opens first ("LoadEarth2KSeaTutorial").
constexpr const char* kTutorialGlobe = "loader_globesea_2k";
constexpr const char* kTileOptionCommands[] = {"TileChangeLight", "TileChangeGlossiness",
                                               "TileChangeGlossyStrength", "TileChangeBump",
                                               "TileChangeHeight"};

constexpr Vec3 kCylinderPosition{0, 10, 0};
constexpr Vec3 kRotationCanvasPosition{0, 0, 0.15f};
constexpr float kRotationCanvasScale = 0.15f;
constexpr Vec3 kRotationCanvasAngles{90, 0, 0};

void Show(const Ref<Node>& node, bool shown) {
  if (node) node->SetActive(shown);
}

// A globe scene brings a whole globe of its own: a top-level node "globe".
bool IsGlobeScene(const Scene& scene) {
  for (const auto& root : scene.roots())
    if (root->name() == "globe") return true;
  return false;
}

// The widgets of a tile region's view.
void ShowTileViewWidgets(GUIControl& gui) {
  Show(gui.UISymbolGoogleMaps, true);
  Show(gui.TileCurvedSwitcherPanel, true);
  if (gui.TileCurvedSwitcher) gui.TileCurvedSwitcher->sprite = gui.TileCurved;
  if (gui.OptionsToggleOneFingerControl && gui.OptionsToggleOneFingerControl->isOn())
    Show(gui.PanelOneFingerControl, true);
  if (gui.DisplayAppLevel) gui.DisplayAppLevel->sprite = gui.SpriteLevel2DMap;
  Show(gui.DisplayDownload, true);
  Show(gui.HeightGradientDisplay, true);
  if (gui.TextCopyright) gui.TextCopyright->node()->SetActive(true);
}

}  // namespace

Task ApplicationData::LoadLevel(std::string levelName, std::string assetName) {
  GUIControl* gui = gc ? gc.get() : GetComponent<GUIControl>();
  if (gui) {
    gui->m_DownloadRunning = true;
    gui->m_DownloadFailed = false;
  }
  AssetBundleManager::m_ActiveVariants = activeVariants;

  // The region replaces the current scene; the persistent root stays.
  co_await AssetBundleManager::LoadLevelAsync(levelName, assetName, false);

  // A bundle or scene that failed leaves no scene of that name: the loading display stays up
  // with its abort button.
  Engine& engine = Engine::Get();
  Scene* scene = engine.GetSceneByName(assetName);
  gui = gc ? gc.get() : GetComponent<GUIControl>();
  if (!scene) {
    if (gui) gui->m_DownloadFailed = true;
    co_return;
  }
  engine.SetActiveScene(scene);
  if (!gui) co_return;
  gui->m_DownloadRunning = false;

  // The globe scene's globe takes the root globe's place: both lie at the centre with the same
  // radius and would draw into each other. Its camera takes the root globe camera's place too:
  // the rig rests, so that camera neither draws beneath the scene's nor follows the user's
  // input. The return to the globe view or the menu shows both again; hidden, they also leave
  // the look-ups below to the scene's own nodes.
  const bool globeScene = IsGlobeScene(*scene);
  if (globeScene) {
    if (GlobeBase && GlobeBase->parent()) GlobeBase->parent()->SetActive(false);
    Show(GlobeBaseCams, false);
  }

  gui->Globe = engine.Find("globe");
  gui->GlobeGlow = engine.Find("globe/Glow");
  gui->GlobeLights = engine.Find("globe/Lights");
  gui->SunLight = engine.Find("Directional light");
  ActiveCamera = engine.Find("Camera");

  // Whether the load started in the main menu or in a view, the scene shows as a view: the main
  // menu goes and the in-view bar comes.
  gui->ShowViewBar();
  Show(gui->PanelTileLoaderInfo, false);
  Show(gui->UISymbolGoogleMaps, false);
  Show(gui->UI_PanelGlobeMapSelection, false);

  MarkerParent = Node::Create("MarkerGroup");
  MarkerParentData = Node::Create("MarkerGroupData");
  // The marker list is rebuilt here once the markers exist.
  ReadSettingsFile();
  gui->AnalyticSendData("LoaderTiles", {{"TileScene", levelName}});

  Show(gui->UI_PanelGlobeMapSelectionSymbol, false);
  Show(GlobeBaseMarkers, false);
  Show(gui->MenuOptions, false);
  // The web map, the flat/curved switch, the one-finger control, the tile counter, the height
  // legend and the data-source notice belong to a tile region: a globe scene has no tiles to
  // bend, count or measure, and no position on the ground to open elsewhere.
  if (!globeScene) ShowTileViewWidgets(*gui);

  if (levelName == kTutorialRegion && gui->TutorialMode) {
    // The tutorial goes on in the region.
    Show(gui->PanelMainTutorial, false);
    gui->GUICommand("LoadTutorial3");
  } else if (levelName == kTutorialGlobe && gui->TutorialMode) {
    // The tour's first scene, the sea-floor globe: the tour goes on with its globe step.
    Show(gui->PanelMainTutorial, false);
    gui->GUICommand("LoadTutorial2");
  } else {
    Show(gui->PanelMainTutorial, false);
    Show(gui->PanelInGameTutorial, false);
    Show(gui->PanelInGameTutorial2, false);
    gui->TutorialMode = false;
  }
  // The region's tile manager is taken over here (starting flat) once it exists.
  // The tile options restored from the settings file take effect.
  for (const char* command : kTileOptionCommands) gui->GUICommand(command);

  // The data-source notice; a region of ASTER data names ASTER once the tile manager exists.
  if (gui->TextCopyright && !globeScene) gui->TextCopyright->text = Loka("APP_COPYRIGHT_SRTM");

  // The point the region's orbit camera turns about, and the two overlays of the tile view: the
  // position cylinder above that point (hidden until the camera moves) and the rotation canvas
  // just in front of the camera.
  const RotatingCamera* orbit =
      ActiveCamera ? ActiveCamera->GetComponent<RotatingCamera>() : nullptr;
  ActiveCameraTargetPoint = orbit ? orbit->CameraTargetPointTransform.get() : nullptr;
  if (OverlayPosCylinderTemplate && ActiveCameraTargetPoint) {
    if (Node* cylinder = OverlayPosCylinderTemplate->Instantiate(ActiveCameraTargetPoint.get())) {
      cylinder->SetLocalPosition(kCylinderPosition);
      cylinder->SetActive(false);
      gui->OverlayPosMarkerCylinder = cylinder;
    }
  }
  if (OverlayRotationCanvasTemplate && ActiveCamera) {
    if (Node* canvas = OverlayRotationCanvasTemplate->Instantiate(ActiveCamera.get())) {
      canvas->SetLocalPosition(kRotationCanvasPosition);
      canvas->SetLocalScale(Vec3(kRotationCanvasScale));
      canvas->SetLocalEulerAngles(kRotationCanvasAngles);
      gui->OverlayRotationMarker = canvas;
    }
  }
  if (!gui->TutorialMode) gui->SceneInfoActivate();
  // The labels are prepared here once the label preparation exists.
}

}  // namespace kst
