#pragma once

namespace kst {

class CommandTable;

// The main menu's commands: the six map-group tabs, the map browser and the panels of the main
// menu and the globe view (language, cache, options, map-style chooser, disaster and tile-region
// info).
void AddMainMenuCommands(CommandTable& table);

}  // namespace kst
