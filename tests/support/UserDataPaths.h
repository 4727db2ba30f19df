/*
 * Gives tests one place for the scene paths they look nodes up by. Each path runs from Root
 * through every parent, joined by slashes, so a node renamed or moved in the scene needs the same
 * change here.
 */
#pragma once

namespace kst::test {

// Node paths of the globe view and its options section for the user's own markers.
constexpr const char* kButtonGlobe =
    "Root/CanvasMainMenu/PanelMainMenu/MainMenuContent/ButtonGlobe";
// Lies in UI_InGameMenu, while the UserData nodes below are under its sibling MenuOptions.
constexpr const char* kButtonOptions = "Root/CanvasInGameMenu/UI_InGameMenu/ButtonOptions";
constexpr const char* kUserDataText = "Root/CanvasInGameMenu/MenuOptions/UserData/GPSDataFromUser";
constexpr const char* kUserDataUrl =
    "Root/CanvasInGameMenu/MenuOptions/UserData/GPSDataFromUserURL";
constexpr const char* kUserDataShow =
    "Root/CanvasInGameMenu/MenuOptions/UserData/ButtonCreateUserData";
constexpr const char* kUserDataExample =
    "Root/CanvasInGameMenu/MenuOptions/UserData/ButtonCreateExampleData";
constexpr const char* kUserDataClear = "Root/CanvasInGameMenu/MenuOptions/UserData/ButtonClearData";
constexpr const char* kUserDataFromUrl =
    "Root/CanvasInGameMenu/MenuOptions/UserData/ButtonCreateUserDataFromURL";
constexpr const char* kUserDataStatus = "Root/CanvasInGameMenu/MenuOptions/UserData/UserDataStatus";
// The only path here outside the canvases.
constexpr const char* kUserGroup = "Root/StaticMarkersGlobal/MarkerGroupUser";

}  // namespace kst::test
