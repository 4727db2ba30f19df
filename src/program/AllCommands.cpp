/*
 * Passes one command table through the add function of each subsystem. A new subsystem needs both
 * its include and its call here before its commands appear in the table.
 */
#include "program/AllCommands.h"

#include "globe/GlobeSceneCommands.h"
#include "markers/DataImportCommands.h"
#include "markers/MarkerCommands.h"
#include "tiles/CurvedViewCommands.h"
#include "tiles/TileOptionCommands.h"
#include "tiles/TileRegionCommands.h"
#include "ui/CommandTable.h"
#include "ui/ExternalPageCommands.h"
#include "ui/GlobeOptionCommands.h"
#include "ui/LocationCommands.h"
#include "ui/MainMenuCommands.h"
#include "ui/ScreenshotCommands.h"
#include "ui/TutorialCommands.h"
#include "ui/ViewTransitions.h"

namespace kst {

// Nothing here guards against a second call, which would run every add function on the table
// again; SetUpProgramTables provides the once-only guard.
void AddAllCommands(CommandTable& table) {
  // Each subsystem adds a line here with its Add…Commands function.
  AddMainMenuCommands(table);
  AddTutorialCommands(table);
  AddExternalPageCommands(table);
  AddGlobeOptionCommands(table);
  AddMarkerCommands(table);
  AddDataImportCommands(table);
  AddLocationCommands(table);
  AddScreenshotCommands(table);
  AddViewTransitionCommands(table);
  AddGlobeSceneCommands(table);
  AddTileRegionCommands(table);
  AddTileOptionCommands(table);
  AddCurvedViewCommands(table);
}

}  // namespace kst
