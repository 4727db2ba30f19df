#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace kst {

class GUIControl;

// The place of a group of command entries in the dispatch sequence. GUICommand tries the entries
// section by section in this order, and within a section in the order they were added. Each
// subsystem adds its entries to its own section, so the order does not depend on the order in
// which the subsystems register.
//
// The order matters where one command has entries in several sections, or where an entry
// replaces the command: "LoadEarth2KSeaTutorial" and "LoadTileDemo2Tutorial" first close their
// tutorial panel (Tutorial) and then load (GlobeScenes, TileRegions); "AbortDownload" becomes
// "LoadMenu", whose entry follows it in ViewTransitions; the marker rebuild that ends
// "DisasterToggle" and "TileToggle" (Markers) runs after the option has been applied
// (GlobeOptions).
enum class CommandSection {
  MainMenu,         // map-group tabs, map browser, main-menu panels (ui/MainMenuCommands.cpp)
  Tutorial,         // the guided tutorial's steps (ui/TutorialCommands.cpp)
  ExternalPages,    // sibling apps' stores, project and privacy pages, manual
                    // (ui/ExternalPageCommands.cpp)
  GlobeOptions,     // options of the globe view (ui/GlobeOptionCommands.cpp)
  Markers,          // marker-list rebuilds, city display, disaster details (markers/)
  DataImport,       // user marker data (markers/)
  Location,         // device location and position search (ui/)
  Screenshots,      // screenshots and sharing (ui/)
  GlobeScenes,      // entering the globe view, globe scenes from bundles (globe/)
  ViewTransitions,  // "AbortDownload", "LoadMenu", "TileSceneRemover" (ui/ViewTransitions.cpp)
  TileRegions,      // starting tile regions (ui/ or tiles/)
  TileOptions,      // options of a tile scene (ui/ or tiles/)
};

// One entry: when the command string equals `command` exactly (case-sensitively), `action` runs
// (when set), then the analytics event `event` goes out (when not empty), and then, when `then` is
// not empty, the entries after this one see `then` as the command instead.
struct CommandEntry {
  std::string_view command;
  void (*action)(GUIControl& gc) = nullptr;
  std::string_view event = {};
  std::string_view then = {};
};

// The table GUICommand dispatches through: a sequence of entries, every one that matches runs.
// Subsystems add their entries as constexpr arrays from their own files, each through one
// Add…Commands function listed in program/AllCommands.cpp:
//
//   constexpr CommandEntry kGlobeSceneCommands[] = {
//       {"EnterGlobe2K", &EnterGlobe2K},
//       {"LoadEarth2K", &LoadEarth2K},
//   };
//   void AddGlobeSceneCommands(CommandTable& table) {
//     table.Add(CommandSection::GlobeScenes, kGlobeSceneCommands);
//   }
//
// The entries' strings must outlive the table (literals do).
class CommandTable {
 public:
  // The program's table: empty until SetUpProgramTables (program/ProgramTables.h) fills it.
  static CommandTable& Main();

  void Add(CommandSection section, std::span<const CommandEntry> entries);

  // Runs the command through the sequence. A command that matches no entry does nothing.
  void Dispatch(GUIControl& gc, std::string_view command) const;

  // Whether some entry takes this command.
  bool Handles(std::string_view command) const;
  size_t size() const { return entries_.size(); }
  // The sequence as Dispatch walks it.
  std::vector<CommandEntry> Sequence() const;

 private:
  struct Placed {
    CommandSection section;
    CommandEntry entry;
  };
  std::vector<Placed> entries_;  // in dispatch order
};

}  // namespace kst
