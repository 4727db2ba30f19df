#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/device/AnalyticsSink.h"
#include "platform/scene/Component.h"
#include "platform/ui/CommandSink.h"

namespace kst {

class ApplicationData;
class Dropdown;
class GPSMarker;
class Image;
class RectTransform;
class Slider;
class Text;
class Texture;
class Toggle;

// The interface controller, beside the application state on the node "ADO". It holds the
// interface's panels and widgets (assigned in the scene layout), the flags the commands change,
// and the state of the loading display and the tile-view overlays.
//
// Field names follow the names that scene files and the other subsystems use. Each subsystem's
// fields sit in a section of their own; each section's operations live in that subsystem's files.
class GUIControl final : public Component, public CommandSink {
  KST_COMPONENT(GUIControl)
 public:
  GUIControl() = default;

  // ----- Set-up (GUIControlSetUp.cpp) -----
  std::string m_FilePath;  // directory of the settings file and the shared screenshot, ending "/"
  // Runs when the component first becomes active: finds the application state, sets m_FilePath.
  void Awake() override;

  // ----- Flags that commands change -----
  bool TutorialMode = false;
  bool m_DownloadRunning = false;
  bool GlobeRotation = true;
  bool GlobeDisasters = true;
  bool GlobeTileLoader = true;
  float speed = 10;

  // ----- Main menu -----
  Ref<Node> PanelMainMenu;
  Ref<RectTransform> MainMenuRectTransform;
  Ref<RectTransform> UI_PanelMainMenu;
  Ref<Node> UISymbolLine;
  Ref<Node> PanelLanguageSelection;
  Ref<Node> PanelCacheSettings;
  Ref<Toggle> ToggleCacheSetting;
  Ref<Node> UI_ButtonCache;      // the cache button; its label shows the cache size
  Ref<Node> UI_AppVersionTitle;  // the title label; shows the version through its text component
  Ref<Node> GroupTutorial;
  Ref<Node> GroupBorderless;
  Ref<Node> GroupBorders;
  Ref<Node> GroupWaterless;
  Ref<Node> GroupTileViewer;
  Ref<Node> GroupASTER3;
  Ref<Node> SlideViewMainMenu;
  Ref<Node> SlideViewTileMenu;
  Ref<Node> UI_SymbolKestraneNextUpdate;
  bool Test_Landscape = false;
  bool Test_Notch = false;

  // ----- Tutorial -----
  Ref<Node> PanelMainTutorial;
  Ref<Node> PanelInGameTutorial;
  Ref<Node> PanelInGameTutorial2;

  // ----- Globe view panels -----
  Ref<Node> MenuOptions;
  Ref<Node> MenuOptionsTiles;
  Ref<Node> UI_PanelGlobeMapSelection;
  Ref<Node> InputPositionPanel;
  Ref<Node> PanelDisasterInfo;
  Ref<GPSMarker> DisasterActiveMarker;
  Ref<Node> PanelTileLoaderInfo;

  // ----- Globe options -----
  Ref<Toggle> OptionsToggleAir;
  Ref<Toggle> OptionsToggleLights;
  Ref<Toggle> OptionsToggleRotate;
  Ref<Toggle> OptionsToggleDisasters;
  Ref<Toggle> OptionsToggleTiles;
  Ref<Dropdown> SeasonTime;
  Ref<Dropdown> CityDisplay;
  Ref<Slider> OptionsSliderSunRotationSpeed;
  Ref<Slider> OptionsSliderDate;
  Ref<Slider> OptionsSliderTimeZone;

  // ----- Tile-scene options -----
  Ref<Toggle> OptionsToggleCitiesTiles;
  Ref<Toggle> OptionsToggleDisasterTiles;
  Ref<Toggle> OptionsToggleOneFingerControl;
  Ref<Slider> OptionsSliderTileHightMulti;
  Ref<Slider> OptionsSliderTileBumpMulti;
  Ref<Slider> OptionsSliderTileGlossMulti;
  Ref<Slider> OptionsSliderTileGlossiness;
  Ref<Slider> OptionsSliderTileLightDir;

  // ----- Scene nodes the options act on (any may be absent) -----
  Ref<Node> Globe;
  Ref<Node> GlobeGlow;
  Ref<Node> GlobeLights;
  Ref<Node> SunLight;
  Ref<Node> DisasterMarkerObject;
  Ref<Node> TileLoaderMarkerObject;

  // ----- Loading display -----
  Ref<Node> LoadingScreenPanel;
  Ref<Node> LoadingScreenAbortButton;
  Ref<Text> LoadingTEMP;
  Ref<Text> DisplayDownloadText;
  int DisplayDownloadCounter = 0;

  // ----- Tile-view overlays -----
  Ref<Node> OverlayPosMarker;
  Ref<Text> OverlayPosMarkerText;
  Ref<Node> OverlayPosMarkerCylinder;
  bool OverlayPosMarkerIsShown = false;
  float OverlayDisplayTimer = 0;
  Ref<Node> OverlayRotationMarker;
  Ref<Node> OverlayRotationMarkerSphere;
  bool OverlayRotationMarkerIsShown = false;
  float OverlayRotationDisplayTimer = 0;
  Ref<Node> SceneInfo3DTiles;
  bool SceneInfo3DTilesIsShown = false;
  float SceneInfo3DTilesTimer = 0;
  float m_LastHeightAtActualPosition = 0;

  // ----- One-finger control -----
  bool OneFingerZoomIn = false;
  bool OneFingerZoomOut = false;

  // ----- Command dispatcher and view transitions (CommandDispatch.cpp, CommandTable.h) -----
  // Turns a command string into its action through the command table (CommandTable.h).
  void GUICommand(std::string_view command);
  void Send(std::string_view command) override { GUICommand(command); }
  // Sends one usage-analytics event to the current sink, with or without a dictionary; nothing
  // goes out on the Windows editor platform.
  void AnalyticSendData(std::string_view CustomEventName);
  void AnalyticSendData(std::string_view CustomEventName, const AnalyticsSink::EventData& data);
  // While active, the controller is the command sink that widgets send to.
  ~GUIControl() override;
  void OnEnable() override;
  void OnDisable() override;
  // The application state found at set-up (null before, or without an "ADO" node).
  ApplicationData* applicationData() const;

  Ref<Node> UI_MainMenu;    // the main menu's interface
  Ref<Node> UI_InGameMenu;  // the interface of the globe and tile views
  Ref<Node> UI_SymbolVandrel;
  Ref<Node> UI_SymbolOstrik;
  Ref<Node> UI_PanelGlobeMapSelectionSymbol;
  Ref<Node> UISymbolGoogleMaps;
  Ref<Node> TileCurvedSwitcherPanel;
  Ref<Node> HeightGradientDisplay;
  Ref<Node> DisplayDownload;
  Ref<Node> TutorialZoomHint;
  Ref<Image> DisplayAppLevel;  // shows the kind of view
  std::shared_ptr<Texture> SpriteLevelGlobe;

  void Fields(FieldVisitor& v) override;

 private:
  // ----- Set-up -----
  Ref<ApplicationData> ADO;

  // ----- Per-frame routine -----
  bool platformReported_ = false;
};

}  // namespace kst
