#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/AnalyticsSink.h"
#include "platform/scene/Component.h"
#include "platform/task/Task.h"
#include "platform/ui/CommandSink.h"

namespace kst {

class ApplicationData;
class Dropdown;
class GPSMarker;
class Material;
class Image;
class InputField;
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
  // The scene load under way has failed (a bundle that could not be downloaded or loaded): the
  // loading display offers the abort button instead of a progress line that would never move.
  bool m_DownloadFailed = false;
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
  Ref<Node> PanelAppHintVandrel;  // the sibling apps' hint panels (shown by their symbols)
  Ref<Node> PanelAppHintOstrik;
  Ref<Node> QuitHint;  // "press Escape again to quit", after the first Escape in the main menu
  float m_QuitHintTimer = 0;
  Ref<Node> Notice;  // the line of ShowNotice, with its label NoticeText
  Ref<Text> NoticeText;
  Ref<Node> LoadingHint;  // the globe view's loading hint
  float m_NoticeTimer = 0;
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
  Ref<InputField> InputPositionLat;  // decimal degrees, north positive, or a place name
  Ref<InputField> InputPositionLon;  // decimal degrees, east positive
  Ref<Text> InputPositionMessage;    // why the typed text could not be used (empty otherwise)
  Ref<Node> PanelDisasterInfo;
  Ref<Text> DisasterText;  // the information panel's text
  Ref<GPSMarker> DisasterActiveMarker;
  Ref<Node> PanelTileLoaderInfo;
  // ----- Region markers and their panel (markers/TileLoaderMarkers.cpp) -----
  Ref<Node> MarkerParent;                 // the group "MarkerGroupTiles"
  Ref<GPSMarker> TileLoaderActiveMarker;  // the marker whose panel was opened last
  Ref<Text> TileLoaderText;               // the panel's region name
  Ref<Image> TileLoaderImage;             // the panel's region picture
  // The region pictures by catalogue picture index, read from the streaming-assets folder
  // ("TileImages/N.jpg") when the catalogue loads; an empty slot is a picture that is missing.
  std::vector<std::shared_ptr<Texture>> TileImages;
  // One region marker from the fields of one catalogue line (at least five).
  void CreateTileLoaderData(const std::vector<std::string_view>& line);
  // Opens the panel for the marker, or closes it when it shows this marker already.
  void ShowTileInfo(GPSMarker* gpsm);
  // The level name (bundle) of the region whose panel was opened last; empty without one.
  std::string ActiveTileLoaderLevel() const;

  // ----- Globe options -----
  Ref<Toggle> OptionsToggleAir;
  Ref<Toggle> OptionsToggleLights;
  Ref<Toggle> OptionsToggleRotate;
  Ref<Toggle> OptionsToggleDisasters;
  Ref<Node> DisasterFeedStatus;  // beside the disasters toggle: "feed unavailable" after a failure
  Ref<Toggle> OptionsToggleTiles;
  Ref<Dropdown> SeasonTime;
  Ref<Dropdown> CityDisplay;
  Ref<Slider> OptionsSliderSunRotationSpeed;
  Ref<Slider> OptionsSliderDate;
  Ref<Slider> OptionsSliderTimeZone;

  // ----- User marker data (markers/UserMarkerData.cpp) -----
  Ref<InputField> GPSDataFromUser;     // the marker text (multi-line)
  Ref<InputField> GPSDataFromUserURL;  // the address of a marker text
  Ref<Text> UserDataStatus;            // what the last import did, or why a download failed
  // "CreateUserData": replaces the group "MarkerGroupUser" (below the globe markers, turned
  // -88.75° about the vertical axis; it and its markers on layer 5) with the markers of
  // GPSDataFromUser's text, whose carriage-return-plus-line-feed pairs become line feeds in the
  // field. The markers are made a batch per frame (MarkerBatchImport); a newer import replaces one
  // still under way.
  void CreateUserData();
  // "CreateExampleData": the example text into GPSDataFromUser, imported, and the address of the
  // example marker file (build setting ExampleMarkerUrl) into GPSDataFromUserURL.
  void CreateExampleData();
  // "CreateUserDataFromURL": frame task that downloads the address of GPSDataFromUserURL (http,
  // https or file; bounded by MarkerImportTimeoutSeconds and MarkerImportMaxBytes), puts the
  // text into GPSDataFromUser and imports it. A failed download keeps the markers and the text
  // there are, and says why in UserDataStatus and the error log.
  void CreateUserDataFromURL();
  // "ClearData": empties both fields and imports the empty text (an empty group remains).
  void ClearUserData();
  // The example text of "CreateExampleData".
  static std::string_view ExampleMarkerText();
  // The most user markers one import makes; the lines after them are left (and logged).
  static constexpr size_t kMaxUserMarkers = 20000;

  // ----- Disaster markers (markers/DisasterMarkers.cpp) -----
  // Replaces the group "MarkerGroupDisaster" below "StaticMarkersGlobal" (layer 5) with the
  // markers of the disaster text, a batch per frame; the group shows exactly when
  // GlobeDisasters is on.
  void CreateDisasterData(std::string DisasterDataString);
  // Opens the information panel for a disaster marker (its button calls it).
  void ShowDisasterInfo(GPSMarker& gpsm);
  // "DisasterMoreDetails": the link of DisasterActiveMarker in the system browser (http and
  // https only).
  void OpenDisasterDetails();

  // ----- Tile-scene options -----
  Ref<Toggle> OptionsToggleCitiesTiles;
  Ref<Toggle> OptionsToggleTopographyTiles;
  Ref<Toggle> OptionsToggleDisasterTiles;
  Ref<Toggle> OptionsToggleOneFingerControl;
  Ref<Slider> OptionsSliderTileHightMulti;
  Ref<Slider> OptionsSliderTileBumpMulti;
  Ref<Slider> OptionsSliderTileGlossMulti;
  Ref<Slider> OptionsSliderTileGlossiness;
  Ref<Slider> OptionsSliderTileLightDir;
  Ref<Text> OptionsSliderTileHightMultiText;
  Ref<Text> OptionsSliderTileBumpMultiText;
  Ref<Text> OptionsSliderTileGlossMultiText;
  Ref<Text> OptionsSliderTileGlossinessText;
  Ref<Text> OptionsSliderTileLightDirText;
  Ref<Node> CanvasInGameMenu;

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

  // ----- Tile-view overlays (GUIControlOverlays.cpp) -----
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
  // Shows the position and rotation overlays for another second (the camera calls it while the
  // user moves the view).
  void OverlayActivate();
  // Shows the rotation overlay for another second (the camera calls it while the view turns).
  void OverlayRotationActivate();
  // Shows the scene-info panel for three seconds.
  void SceneInfoActivate();
  // Hides all three overlays and clears their flags and the two overlay timers (leaving a tile
  // scene, returning to the main menu).
  void ResetOverlays();
  // Escape (a phone's back key): one step back — the topmost open panel closes, a download is
  // cancelled, the tour ends, a view returns to the main menu; in the main menu the first press
  // shows the quit hint. True when the program is to end (GUIControlBack.cpp).
  bool Back();
  // Takes the quit hint down three seconds after it showed (the per-frame routine).
  void ShowQuitHint(float dt);
  // A short line over every view (a page that no browser opened, …) for six seconds
  // (GUIControlNotice.cpp); the per-frame routine takes it down.
  void ShowNotice(const std::string& text);
  void UpdateNotice(float dt);
  // Follows the pages handed to the browser: one that could not be opened after all (the
  // desktop's opener found no browser) gets the notice line that a refused one gets at once
  // (ExternalPageCommands.cpp).
  void FollowOpenedPages();
  // The globe view's "Loading…" while a map library is fetched or loaded (GUIControlNotice.cpp).
  void ShowLibraryLoading();

  // ----- One-finger control -----
  bool OneFingerZoomIn = false;  // the zoom buttons are held; the orbit camera zooms each frame
  bool OneFingerZoomOut = false;
  Ref<Node> PanelOneFingerControl;
  Ref<Toggle> OneFingerControlMove;    // one finger (left button) pans
  Ref<Toggle> OneFingerControlRotate;  // one finger (left button) orbits
  void SetZoomStateIn(bool state) { OneFingerZoomIn = state; }
  void SetZoomStateOut(bool state) { OneFingerZoomOut = state; }

  // ----- Per-frame routine (GUIControlFrame.cpp) -----
  // Lays out the main menu, shows the download counter, runs the sun step, shows the loading
  // display and drives the tile-view overlays.
  void Update() override;

  // ----- Command dispatcher and view transitions (CommandDispatch.cpp, CommandTable.h) -----
  // Turns a command string into its action through the command table (CommandTable.h).
  void GUICommand(std::string_view command);
  void Send(std::string_view command) override { GUICommand(command); }
  // Sends one usage-analytics event to the current sink, with or without a dictionary; nothing
  // goes out on the Windows editor platform.
  void AnalyticSendData(std::string_view CustomEventName);
  void AnalyticSendData(std::string_view CustomEventName, const AnalyticsSink::EventData& data);
  // ----- City display (defined in markers/CityDisplay.cpp) -----
  // Applies the mode of the city drop-down (CityDisplay) to the markers of the marker list.
  void UpdateCityDisplay();
  // Shows the city and feature labels of the marker list whose population lies in (min, max];
  // country labels show in every mode but 0.
  void CheckCityLabel(int min, int max);
  // Whether the current mode allows the marker (lower population bounds inclusive).
  bool ShowCityMarkerOnMap(const GPSMarker& m) const;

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
  void PlaceMainMenu();
  void ReportPlatform();
  void LayOutForPhone(bool landscape);
  void LayOutForEditor(float ratio);
  void ShowLoadingDisplay();
  void ShowPositionOverlay(float dt);
  void ShowRotationOverlay(float dt);
  void ShowSceneInfo(float dt);
  bool platformReported_ = false;

 public:
  // ----- Globe view: sun and time, entering the globe, globe scenes (src/globe) -----
  float SunRotatonDegrees = 0;   // the sun's turn about the Earth's axis; 0 is noon at Greenwich
  float YearProgress = 0;        // date slider value / 365
  float SunEkliptikDegrees = 0;  // the sun's declination
  std::string LondonTime;        // "HH:mm" at Greenwich
  std::shared_ptr<Material> Skybox;  // the star background; may be absent
  Ref<Text> TimeDisplay;             // date and local time on the globe view
  Ref<Text> OptionsSliderSunRotationSpeedText;
  Ref<Text> OptionsSliderDateText;
  Ref<Text> OptionsSliderTimeZoneText;
  Ref<Node> UI_CamRotator;  // the main-menu camera rig; its first child is the globe camera

  // One step of the sun and the time display, run by the per-frame routine (SunStep.cpp).
  void SunStep();
  // "EnterGlobe2K", "EnterGlobe4K", "EnterGlobe8K": from the main menu to the globe view with
  // the base library of that resolution (EnterGlobeScene.cpp).
  void EnterGlobeScene(std::string_view GlobeTextureName);
  // The map-style toggles report here; the toggle that turns on chooses the style, or the base
  // resolution (Toggle2K, Toggle4K, Toggle8K), by its name. A new resolution replaces the style's
  // library with the base one: the style ticked is laid over it again once it is applied.
  void ChangedMapSelectionToggle(Toggle& t);
  // A library has been applied and the globe shows `style` ("Surface", "Borders", "Waterless",
  // "Aster") at the base resolution now current: the chooser's ticks follow (without sending
  // anything), or the style waiting for a new base resolution is laid over it.
  void ShowAppliedGlobeStyle(std::string_view style);
  // The commands that load a whole globe scene ("LoadEarth…", "LoadASTER…"); false for any
  // other command (GlobeSceneCommands.cpp).
  bool LoadGlobeScene(std::string_view command);
  // Main menu: the rig swings the globe camera on its own and the user has no control over the
  // orbit camera; globe view: the rig stands still and the user steers.
  void SetMenuCameraRotation(bool menu);
  // Leaves the main menu for a view: the main menu and its symbols go, the in-view bar comes,
  // and the menu's rotator stops (EnterGlobeScene.cpp). Entering the globe view and every scene
  // the scene loader has opened take these steps.
  void ShowViewBar();
  // The globe view's layers and marker groups as the options say: clouds, night lights, disaster
  // and region markers (EnterGlobeScene.cpp). Entering the globe view applies them, and start-up
  // again when the globe view was entered before the settings file was read.
  void ApplyGlobeLayerOptions();

 private:
  bool sunBeforeCalendarReported_ = false;  // the sun step's bad-rotation message went out
  std::string styleAfterResolution_;        // the style to lay over the next base library applied

  // ----- Screenshots and sharing (ShareScreenshot.cpp, DeveloperCaptures.cpp) -----
 public:
  // An overlay shown only while a shared picture is taken (what should appear on the picture
  // alone, such as a caption); when unassigned, the node "OverlayScreenshotCam", remembered.
  Ref<Node> ScreenshotCanvas;
  // The line that says where the picture went, where the share sheet only opens its folder.
  Ref<Text> ScreenshotNotice;
  // The frame task of "ShareScreenshot" and the developer key L: the view and its interface
  // at 3840 × 2160 into m_FilePath + "Kestrane_ScreenShot.png", handed to the share sheet.
  Task ShareScreenshot();
  // "HighResScreenshot": the active camera at 9600 × 5400 into "ScreenShot_H.M.S.png" in the
  // working directory. "HighResScreenshotUI": the screen as shown, interface included, into the
  // streaming-assets directory.
  void HighResScreenshot();
  void HighResScreenshotUI();

 private:
  // ----- Content download and cache (UpdateCacheState.cpp, GUIControlRegionSetUp.cpp) -----
 public:
  Ref<Text> TestText;                         // shows the cache size
  Ref<Image> TileCurvedSwitcher;              // the picture of TileCurvedSwitcherPanel
  std::shared_ptr<Texture> TileCurved;        // the picture that offers the curved view
  std::shared_ptr<Texture> TileOrtho;         // the picture that offers the flat view again
  std::shared_ptr<Texture> SpriteLevel2DMap;  // DisplayAppLevel's picture in a flat tile region
  std::shared_ptr<Texture> SpriteLevel3DMap;  // … and close to the ground there
  Ref<Text> TextCopyright;                    // the data-source notice
  // The size of the download cache in MB with two decimals ("0.00"), for the cache labels.
  static std::string CacheSizeText(std::uint64_t occupiedBytes);
  // Shows the download cache's size in the cache button's label (through its text component,
  // as the first value); false, leaving the label as it is, when the cache is not ready.
  bool ShowCacheSizeOnButton();
  // Shows the size there and in TestText; called every frame by the interface frame loop.
  void UpdateCacheState();
  // Dresses the interface for the region or globe scene that ApplicationData::LoadLevel has just
  // made the active scene (levelName: its bundle): the scene's globe and lights, the region
  // view's panels, the options of the settings file, the tutorial's step, the tile overlays.
  // The scene shows as a view with the in-view bar; the tile view's widgets only for a region.
  void SetUpForLoadedRegion(ApplicationData& ado, const std::string& levelName, bool globeScene);
  // The widgets of a tile region's view (GUIControlRegionSetUp.cpp).
  void ShowTileViewWidgets();

  // ----- User marker data and disaster markers (markers/) -----
 private:
  Task ImportUserMarkers(std::string text);
  Task DownloadUserMarkers(std::string url);
  Task BuildDisasterMarkers(std::string text);
  // Shows `id` (with a value) in UserDataStatus, in the current language and later ones.
  void ShowUserDataStatus(std::string_view id, std::string value = {});
};

}  // namespace kst
