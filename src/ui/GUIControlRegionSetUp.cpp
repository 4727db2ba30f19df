// The interface dressed for a tile region or a globe scene that LoadLevel has just made the active
// scene: the scene's globe and lights, the panels of the region view, the options restored from
// the settings file, the tutorial's next step and the two overlays of the tile view.
#include <string>

#include "core/ApplicationData.h"
#include "globe/GlobeGeometry.h"
#include "globe/RotatingCamera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/NodeTemplate.h"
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

}  // namespace

void GUIControl::ShowTileViewWidgets() {
  SetShown(UISymbolGoogleMaps, true);
  SetShown(TileCurvedSwitcherPanel, true);
  if (TileCurvedSwitcher) TileCurvedSwitcher->sprite = TileCurved;
  if (OptionsToggleOneFingerControl && OptionsToggleOneFingerControl->isOn())
    SetShown(PanelOneFingerControl, true);
  if (DisplayAppLevel) DisplayAppLevel->sprite = SpriteLevel2DMap;
  SetShown(DisplayDownload, true);
  SetShown(HeightGradientDisplay, true);
  SetShown(TextCopyright, true);
}

void GUIControl::SetUpForLoadedRegion(ApplicationData& ado, const std::string& levelName,
                                      bool globeScene) {
  Globe = Engine::Get().Find("globe");
  GlobeGlow = Engine::Get().Find("globe/Glow");
  GlobeLights = Engine::Get().Find("globe/Lights");
  SunLight = Engine::Get().Find("Directional light");

  // Whether the load started in the main menu or in a view, the scene shows as a view: the main
  // menu goes and the in-view bar comes.
  ShowViewBar();
  SetShown(PanelTileLoaderInfo, false);
  SetShown(UISymbolGoogleMaps, false);
  SetShown(UI_PanelGlobeMapSelection, false);

  ado.ReadSettingsFile();
  AnalyticSendData("LoaderTiles", {{"TileScene", levelName}});

  SetShown(UI_PanelGlobeMapSelectionSymbol, false);
  SetShown(ado.GlobeBaseMarkers, false);
  SetShown(MenuOptions, false);
  // The web map, the flat/curved switch, the one-finger control, the tile counter, the height
  // legend and the data-source notice belong to a tile region: a globe scene has no tiles to
  // bend, count or measure, and no position on the ground to open elsewhere.
  if (!globeScene) ShowTileViewWidgets();

  if (levelName == kTutorialRegion && TutorialMode) {
    // The tutorial goes on in the region.
    SetShown(PanelMainTutorial, false);
    GUICommand("LoadTutorial3");
  } else if (levelName == kTutorialGlobe && TutorialMode) {
    // The tour's first scene, the sea-floor globe: the tour goes on with its globe step.
    SetShown(PanelMainTutorial, false);
    GUICommand("LoadTutorial2");
  } else {
    SetShown(PanelMainTutorial, false);
    SetShown(PanelInGameTutorial, false);
    SetShown(PanelInGameTutorial2, false);
    TutorialMode = false;
  }
  // The region's tile manager, starting flat.
  ado.TakeOverTileManager();
  ado.ShowRegionLegend(HeightGradientDisplay.get());
  // The tile options restored from the settings file take effect.
  for (const char* command : kTileOptionCommands) GUICommand(command);

  // The data-source notice (a globe scene has none).
  if (TextCopyright && !globeScene)
    TextCopyright->text =
        ado.Loka(ado.RegionHasAsterData() ? "APP_COPYRIGHT_ASTER" : "APP_COPYRIGHT_SRTM");

  // The point the region's orbit camera turns about, and the two overlays of the tile view: the
  // position cylinder above that point (hidden until the camera moves) and the rotation canvas
  // just in front of the camera.
  RotatingCamera* orbit =
      ado.ActiveCamera ? ado.ActiveCamera->GetComponent<RotatingCamera>() : nullptr;
  // A globe scene shows the whole globe when it opens, on a portrait screen too.
  if (globeScene && orbit) orbit->FitSphereInView(GlobeGeometry::kFramedRadius);
  ado.ActiveCameraTargetPoint = orbit ? orbit->CameraTargetPointTransform.get() : nullptr;
  if (ado.OverlayPosCylinderTemplate && ado.ActiveCameraTargetPoint) {
    if (Node* cylinder =
            ado.OverlayPosCylinderTemplate->Instantiate(ado.ActiveCameraTargetPoint.get())) {
      cylinder->SetLocalPosition(kCylinderPosition);
      cylinder->SetActive(false);
      OverlayPosMarkerCylinder = cylinder;
    }
  }
  if (ado.OverlayRotationCanvasTemplate && ado.ActiveCamera) {
    if (Node* canvas = ado.OverlayRotationCanvasTemplate->Instantiate(ado.ActiveCamera.get())) {
      canvas->SetLocalPosition(kRotationCanvasPosition);
      canvas->SetLocalScale(Vec3(kRotationCanvasScale));
      canvas->SetLocalEulerAngles(kRotationCanvasAngles);
      OverlayRotationMarker = canvas;
    }
  }
  if (!TutorialMode) SceneInfoActivate();
  ado.StartLabelUpdate();
  ado.ForceTileLabelUpdate();
}

}  // namespace kst
