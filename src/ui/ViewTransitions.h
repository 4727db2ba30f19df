#pragma once

namespace kst {

class CommandTable;

// The commands that leave a view: "AbortDownload" stops a running scene load and returns to the
// main menu, "TileSceneRemover" leaves a tile scene for the globe, and "LoadMenu" returns from
// any view to the main menu.
void AddViewTransitionCommands(CommandTable& table);

}  // namespace kst
