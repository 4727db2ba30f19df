#pragma once

namespace kst {

class CommandTable;

// Adds the options of a 3D region to the dispatcher's table (section TileOptions): the height
// factor, the relief strength, the gloss strength and point, the light's direction, each read
// from its slider in whole steps and shown in its label, and the region's toggles.
void AddTileOptionCommands(CommandTable& table);

}  // namespace kst
