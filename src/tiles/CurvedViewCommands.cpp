/*
 * Routes one interface command to the application state's view switch through a table entry that
 * AddCurvedViewCommands registers; without application data the command does nothing.
 */
#include "tiles/CurvedViewCommands.h"

#include "core/ApplicationData.h"
#include "ui/CommandTable.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

void TileCurvedSwitcher(GUIControl& gc) {
  if (gc.applicationData()) gc.applicationData()->SwitchCurved3DTileCamera();
}

constexpr CommandEntry kCommands[] = {{"TileCurvedSwitcher", &TileCurvedSwitcher}};

}  // namespace

void AddCurvedViewCommands(CommandTable& table) {
  table.Add(CommandSection::TileOptions, kCommands);
}

}  // namespace kst
