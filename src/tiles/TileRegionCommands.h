#pragma once

#include <string_view>

namespace kst {

class CommandTable;
class GUIControl;

// Starts the region of a bundle name: records the bundle as the current scene name and loads the
// region's scene from it on the interface controller. A bundle that the region catalogue does not
// know starts nothing (false).
bool StartTileRegion(GUIControl& gc, std::string_view bundle);

// Adds the commands that open a 3D region to the dispatcher's table (section TileRegions): the
// six demo regions of the map browser ("LoadTileDemo1" … "LoadTileDemo6"), the tour's region
// ("LoadTileDemo2Tutorial", whose tour entry closes its panel first) and "TileLoaderLoad", the
// region of the open region panel.
void AddTileRegionCommands(CommandTable& table);

}  // namespace kst
