#pragma once

namespace kst {

class CommandTable;

// The globe view's option commands: clouds, night lights, rotation, disaster and tile-region
// markers, and the season of the sun. None writes the settings file by itself; the options are
// stored when the options menu closes, on "SaveSettings" and on the return to the main menu.
void AddGlobeOptionCommands(CommandTable& table);

}  // namespace kst
