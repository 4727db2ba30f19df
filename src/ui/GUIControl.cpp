/*
 * Hands the interface controller's fields to a FieldVisitor one after another, each under a string
 * key, so that code holding only the visitor can reach them without knowing the class. References
 * to panels and widgets, shared textures and the sky material, command flags, running timers and
 * derived sun values all take this one path. Nothing is computed, checked or shown here; the
 * operations that use the fields live in the subsystems' own files. The keys are plain strings
 * apart from the C++ identifiers, and since scene files use these names, a key has to keep its
 * spelling even when its member is renamed.
 */
#include "ui/GUIControl.h"

#include "core/ApplicationData.h"
#include "core/DeclaredRef.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace kst {

// Passes members straight through, with no branch, so the visitor meets the same keys in the same
// order on each call. A new member stays unknown to visitors until it gets a line here:
// TileImages, styleAfterResolution_ and sunBeforeCalendarReported_ have none and keep whatever the
// running code gave them. One key differs from its member, "platformReported" for
// platformReported_, so keys cannot be derived from identifiers by rule. Each key must stay
// unique, or two members would answer to one name.
void GUIControl::Fields(FieldVisitor& v) {
  // ----- Set-up -----
  Visit(v, "m_FilePath", m_FilePath);

  // ----- Flags that commands change -----
  Visit(v, "TutorialMode", TutorialMode);
  Visit(v, "m_DownloadRunning", m_DownloadRunning);
  Visit(v, "m_DownloadFailed", m_DownloadFailed);
  // This flag and the next two start as true and speed starts at 10, unlike the flags above, which
  // start as false. A visitor that writes nothing leaves those starting values in place.
  Visit(v, "GlobeRotation", GlobeRotation);
  Visit(v, "GlobeDisasters", GlobeDisasters);
  Visit(v, "GlobeTileLoader", GlobeTileLoader);
  Visit(v, "speed", speed);

  // ----- Main menu -----
  Visit(v, "PanelMainMenu", PanelMainMenu);
  Visit(v, "MainMenuRectTransform", MainMenuRectTransform);
  Visit(v, "UI_PanelMainMenu", UI_PanelMainMenu);
  Visit(v, "UISymbolLine", UISymbolLine);
  Visit(v, "PanelLanguageSelection", PanelLanguageSelection);
  Visit(v, "PanelCacheSettings", PanelCacheSettings);
  Visit(v, "PanelAppHintVandrel", PanelAppHintVandrel);
  Visit(v, "PanelAppHintOstrik", PanelAppHintOstrik);
  Visit(v, "QuitHint", QuitHint);
  // Running state is visited beside the references assigned in the layout, so a visitor sees a
  // half-elapsed timer as it stands at that moment, not its starting value of 0.
  Visit(v, "m_QuitHintTimer", m_QuitHintTimer);
  Visit(v, "Notice", Notice);
  Visit(v, "NoticeText", NoticeText);
  Visit(v, "LoadingHint", LoadingHint);
  Visit(v, "m_NoticeTimer", m_NoticeTimer);
  Visit(v, "ToggleCacheSetting", ToggleCacheSetting);
  // Held as the button's node, not as a Text: the cache size reaches the label through the node's
  // text component. TestText, visited near the end, is a separate reference that shows the same
  // size.
  Visit(v, "UI_ButtonCache", UI_ButtonCache);
  Visit(v, "UI_AppVersionTitle", UI_AppVersionTitle);
  Visit(v, "GroupTutorial", GroupTutorial);
  Visit(v, "GroupBorderless", GroupBorderless);
  Visit(v, "GroupBorders", GroupBorders);
  Visit(v, "GroupWaterless", GroupWaterless);
  Visit(v, "GroupTileViewer", GroupTileViewer);
  Visit(v, "GroupASTER3", GroupASTER3);
  Visit(v, "SlideViewMainMenu", SlideViewMainMenu);
  Visit(v, "SlideViewTileMenu", SlideViewTileMenu);
  Visit(v, "UI_SymbolKestraneNextUpdate", UI_SymbolKestraneNextUpdate);
  Visit(v, "Test_Landscape", Test_Landscape);
  Visit(v, "Test_Notch", Test_Notch);

  // ----- Tutorial -----
  Visit(v, "PanelMainTutorial", PanelMainTutorial);
  Visit(v, "PanelInGameTutorial", PanelInGameTutorial);
  Visit(v, "PanelInGameTutorial2", PanelInGameTutorial2);

  // ----- Globe view panels -----
  Visit(v, "MenuOptions", MenuOptions);
  Visit(v, "MenuOptionsTiles", MenuOptionsTiles);
  Visit(v, "UI_PanelGlobeMapSelection", UI_PanelGlobeMapSelection);
  Visit(v, "InputPositionPanel", InputPositionPanel);
  Visit(v, "InputPositionLat", InputPositionLat);
  Visit(v, "InputPositionLon", InputPositionLon);
  Visit(v, "InputPositionMessage", InputPositionMessage);
  // Visited among the globe panels although the header declares it, like ScreenshotNotice, with
  // the sharing operations. The place of a line here sets only the order of visits, not which
  // subsystem owns the field.
  Visit(v, "ScreenshotCanvas", ScreenshotCanvas);
  Visit(v, "CanvasInGameMenu", CanvasInGameMenu);
  Visit(v, "ScreenshotNotice", ScreenshotNotice);
  Visit(v, "PanelDisasterInfo", PanelDisasterInfo);
  Visit(v, "DisasterText", DisasterText);
  // GPSMarker is only forward-declared in the controller's header, and the type is named here as
  // text. The name is a template argument, fixed at compile time, so keep it in step with the
  // element type of the Ref.
  VisitDeclaredRef<"GPSMarker">(v, "DisasterActiveMarker", DisasterActiveMarker);
  Visit(v, "PanelTileLoaderInfo", PanelTileLoaderInfo);
  Visit(v, "MarkerParent", MarkerParent);
  VisitDeclaredRef<"GPSMarker">(v, "TileLoaderActiveMarker", TileLoaderActiveMarker);
  Visit(v, "TileLoaderText", TileLoaderText);
  Visit(v, "TileLoaderImage", TileLoaderImage);

  // ----- Globe options -----
  Visit(v, "OptionsToggleAir", OptionsToggleAir);
  Visit(v, "OptionsToggleLights", OptionsToggleLights);
  Visit(v, "OptionsToggleRotate", OptionsToggleRotate);
  Visit(v, "OptionsToggleDisasters", OptionsToggleDisasters);
  Visit(v, "DisasterFeedStatus", DisasterFeedStatus);
  Visit(v, "OptionsToggleTiles", OptionsToggleTiles);
  Visit(v, "SeasonTime", SeasonTime);
  Visit(v, "CityDisplay", CityDisplay);
  Visit(v, "OptionsSliderSunRotationSpeed", OptionsSliderSunRotationSpeed);
  Visit(v, "OptionsSliderDate", OptionsSliderDate);
  Visit(v, "OptionsSliderTimeZone", OptionsSliderTimeZone);

  // ----- User marker data -----
  Visit(v, "GPSDataFromUser", GPSDataFromUser);
  Visit(v, "GPSDataFromUserURL", GPSDataFromUserURL);
  Visit(v, "UserDataStatus", UserDataStatus);

  // ----- Tile-scene options -----
  Visit(v, "OptionsToggleCitiesTiles", OptionsToggleCitiesTiles);
  Visit(v, "OptionsToggleTopographyTiles", OptionsToggleTopographyTiles);
  Visit(v, "OptionsToggleDisasterTiles", OptionsToggleDisasterTiles);
  Visit(v, "OptionsToggleOneFingerControl", OptionsToggleOneFingerControl);
  Visit(v, "OptionsSliderTileHightMulti", OptionsSliderTileHightMulti);
  Visit(v, "OptionsSliderTileBumpMulti", OptionsSliderTileBumpMulti);
  Visit(v, "OptionsSliderTileGlossMulti", OptionsSliderTileGlossMulti);
  Visit(v, "OptionsSliderTileGlossiness", OptionsSliderTileGlossiness);
  Visit(v, "OptionsSliderTileLightDir", OptionsSliderTileLightDir);
  // The value labels are references of their own, not reached through their sliders. A further
  // slider with a label therefore needs two lines, one for each.
  Visit(v, "OptionsSliderTileHightMultiText", OptionsSliderTileHightMultiText);
  Visit(v, "OptionsSliderTileBumpMultiText", OptionsSliderTileBumpMultiText);
  Visit(v, "OptionsSliderTileGlossMultiText", OptionsSliderTileGlossMultiText);
  Visit(v, "OptionsSliderTileGlossinessText", OptionsSliderTileGlossinessText);
  Visit(v, "OptionsSliderTileLightDirText", OptionsSliderTileLightDirText);

  // ----- Scene nodes the options act on -----
  Visit(v, "Globe", Globe);
  // Any of these scene nodes may be absent, so being visited does not mean that a reference is
  // set; code that uses one has to test it first.
  Visit(v, "GlobeGlow", GlobeGlow);
  Visit(v, "GlobeLights", GlobeLights);
  Visit(v, "SunLight", SunLight);
  Visit(v, "DisasterMarkerObject", DisasterMarkerObject);
  Visit(v, "TileLoaderMarkerObject", TileLoaderMarkerObject);

  // ----- Loading display -----
  Visit(v, "LoadingScreenPanel", LoadingScreenPanel);
  Visit(v, "LoadingScreenAbortButton", LoadingScreenAbortButton);
  Visit(v, "LoadingTEMP", LoadingTEMP);
  Visit(v, "DisplayDownloadText", DisplayDownloadText);
  Visit(v, "DisplayDownloadCounter", DisplayDownloadCounter);

  // ----- Tile-view overlays -----
  Visit(v, "OverlayPosMarker", OverlayPosMarker);
  Visit(v, "OverlayPosMarkerText", OverlayPosMarkerText);
  Visit(v, "OverlayPosMarkerCylinder", OverlayPosMarkerCylinder);
  // A plain bool kept apart from the node: writing it or the timer below through a visitor does
  // not by itself show or hide the marker.
  Visit(v, "OverlayPosMarkerIsShown", OverlayPosMarkerIsShown);
  Visit(v, "OverlayDisplayTimer", OverlayDisplayTimer);
  Visit(v, "OverlayRotationMarker", OverlayRotationMarker);
  Visit(v, "OverlayRotationMarkerSphere", OverlayRotationMarkerSphere);
  Visit(v, "OverlayRotationMarkerIsShown", OverlayRotationMarkerIsShown);
  Visit(v, "OverlayRotationDisplayTimer", OverlayRotationDisplayTimer);
  Visit(v, "SceneInfo3DTiles", SceneInfo3DTiles);
  Visit(v, "SceneInfo3DTilesIsShown", SceneInfo3DTilesIsShown);
  Visit(v, "SceneInfo3DTilesTimer", SceneInfo3DTilesTimer);
  Visit(v, "m_LastHeightAtActualPosition", m_LastHeightAtActualPosition);

  // ----- One-finger control -----
  Visit(v, "OneFingerZoomIn", OneFingerZoomIn);
  Visit(v, "OneFingerZoomOut", OneFingerZoomOut);
  Visit(v, "PanelOneFingerControl", PanelOneFingerControl);
  // The form is chosen for each field, not for each type: the OptionsToggle fields are also
  // Ref<Toggle> but go through Visit. Keep a line's form when moving it.
  VisitDeclaredRef<"Toggle">(v, "OneFingerControlMove", OneFingerControlMove);
  VisitDeclaredRef<"Toggle">(v, "OneFingerControlRotate", OneFingerControlRotate);

  // ----- Set-up -----
  Visit(v, "ADO", ADO);

  // ----- Per-frame routine -----
  Visit(v, "platformReported", platformReported_);

  // ----- Command dispatcher and view transitions -----
  Visit(v, "UI_MainMenu", UI_MainMenu);
  Visit(v, "UI_InGameMenu", UI_InGameMenu);
  Visit(v, "UI_SymbolVandrel", UI_SymbolVandrel);
  Visit(v, "UI_SymbolOstrik", UI_SymbolOstrik);
  Visit(v, "UI_PanelGlobeMapSelectionSymbol", UI_PanelGlobeMapSelectionSymbol);
  Visit(v, "UISymbolGoogleMaps", UISymbolGoogleMaps);
  Visit(v, "TileCurvedSwitcherPanel", TileCurvedSwitcherPanel);
  Visit(v, "HeightGradientDisplay", HeightGradientDisplay);
  Visit(v, "DisplayDownload", DisplayDownload);
  Visit(v, "TutorialZoomHint", TutorialZoomHint);
  Visit(v, "DisplayAppLevel", DisplayAppLevel);
  // A shared_ptr rather than a Ref: the controller shares ownership, so the picture stays loaded
  // while DisplayAppLevel shows another one.
  Visit(v, "SpriteLevelGlobe", SpriteLevelGlobe);

  // ----- Globe view: sun and time, entering the globe, globe scenes -----
  Visit(v, "SunRotatonDegrees", SunRotatonDegrees);
  // Holds the date slider's value divided by 365, so 73 gives 0.2 and 365 gives 1. It is visited
  // separately from OptionsSliderDate, and writing one does not move the other.
  Visit(v, "YearProgress", YearProgress);
  Visit(v, "SunEkliptikDegrees", SunEkliptikDegrees);
  Visit(v, "LondonTime", LondonTime);
  Visit(v, "Skybox", Skybox);
  Visit(v, "TimeDisplay", TimeDisplay);
  Visit(v, "OptionsSliderSunRotationSpeedText", OptionsSliderSunRotationSpeedText);
  Visit(v, "OptionsSliderDateText", OptionsSliderDateText);
  Visit(v, "OptionsSliderTimeZoneText", OptionsSliderTimeZoneText);
  Visit(v, "UI_CamRotator", UI_CamRotator);

  // ----- Content download and cache -----
  VisitDeclaredRef<"Text">(v, "TestText", TestText);
  VisitDeclaredRef<"Image">(v, "TileCurvedSwitcher", TileCurvedSwitcher);
  Visit(v, "TileCurved", TileCurved);
  Visit(v, "TileOrtho", TileOrtho);
  Visit(v, "SpriteLevel2DMap", SpriteLevel2DMap);
  Visit(v, "SpriteLevel3DMap", SpriteLevel3DMap);
  VisitDeclaredRef<"Text">(v, "TextCopyright", TextCopyright);
}

}  // namespace kst
