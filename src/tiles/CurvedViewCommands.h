#pragma once

namespace kst {

class CommandTable;

// Adds "TileCurvedSwitcher" (section TileOptions): the region's switch between its flat view and
// its curved view on the globe.
void AddCurvedViewCommands(CommandTable& table);

}  // namespace kst
