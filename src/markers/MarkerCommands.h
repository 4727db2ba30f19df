#pragma once

namespace kst {

class CommandTable;

// "CityDisplay" and "CityToggleTiles" (the city display), and the marker-list rebuild that ends
// "DisasterToggle" and "TileToggle".
void AddMarkerCommands(CommandTable& table);

}  // namespace kst
