/*
 * Maps command words to globe scenes and runs them. A single constexpr table feeds both sides: the
 * dispatcher entries are generated from it at compile time, and LoadGlobeScene looks the word up
 * in it again to find the bundle and scene. A new row in kEntries therefore becomes a dispatcher
 * command without further code.
 */
#include "globe/GlobeSceneCommands.h"

#include <array>
#include <string>
#include <utility>

#include "core/ApplicationData.h"
#include "ui/CommandTable.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

using Entry = GlobeSceneCommands::Entry;

// The "LoadEarth" commands record the scene name, the "LoadASTER" commands the bundle name.
constexpr std::array kEntries{
    Entry{"LoadEarth2K", "globe_2K", "loader_globe_2k", "globe_2K"},
    Entry{"LoadEarth4K", "globe_4K", "loader_globe_4k", "globe_4K"},
    Entry{"LoadEarth8K", "globe_8K", "loader_globe_8k", "globe_8K"},
    Entry{"LoadEarth2KBorders", "globeBorders_2K", "loader_globeborders_2k", "globeBorders_2K"},
    Entry{"LoadEarth4KBorders", "globeBorders_4K", "loader_globeborders_4k", "globeBorders_4K"},
    Entry{"LoadEarth8KBorders", "globeBorders_8K", "loader_globeborders_8k", "globeBorders_8K"},
    Entry{"LoadEarth2KSea", "globeSea_2K", "loader_globesea_2k", "globeSea_2K"},
    Entry{"LoadEarth4KSea", "globeSea_4K", "loader_globesea_4k", "globeSea_4K"},
    Entry{"LoadEarth8KSea", "globeSea_8K", "loader_globesea_8k", "globeSea_8K"},
    Entry{"LoadEarth2KSeaTutorial", "globeSea_2K", "loader_globesea_2k", "globeSea_2K"},
    Entry{"LoadASTER2K", "loader_globe_aster_2k", "loader_globe_aster_2k", "globe_ASTER_2K"},
    Entry{"LoadASTER4K", "loader_globe_aster_4k", "loader_globe_aster_4k", "globe_ASTER_4K"},
    Entry{"LoadASTER8K", "loader_globe_aster_8k", "loader_globe_aster_8k", "globe_ASTER_8K"},
};

// The dispatcher takes plain function pointers, which cannot carry a row number, so the row is a
// template argument and each row gets a function of its own.
template <size_t I>
void LoadGlobeSceneOf(GUIControl& gc) {
  gc.LoadGlobeScene(kEntries[I].command);
}

template <const char* Command>
void EnterGlobe(GUIControl& gc) {
  gc.EnterGlobeScene(Command);
}

// Named arrays, because a string literal cannot be a template argument; a constexpr array at
// namespace scope can.
constexpr const char kEnter2K[] = "EnterGlobe2K";
constexpr const char kEnter4K[] = "EnterGlobe4K";
constexpr const char kEnter8K[] = "EnterGlobe8K";

// One dispatcher entry per command, each calling the operation with its own command.
template <size_t... I>
constexpr std::array<CommandEntry, 3 + sizeof...(I)> MakeTable(std::index_sequence<I...>) {
  // The pack expands to one entry per row of kEntries: 3 + 13 = 16 entries in all.
  return {CommandEntry{kEnter2K, &EnterGlobe<kEnter2K>},
          CommandEntry{kEnter4K, &EnterGlobe<kEnter4K>},
          CommandEntry{kEnter8K, &EnterGlobe<kEnter8K>},
          CommandEntry{kEntries[I].command, &LoadGlobeSceneOf<I>}...};
}

constexpr auto kCommandTable = MakeTable(std::make_index_sequence<kEntries.size()>());

}  // namespace

void AddGlobeSceneCommands(CommandTable& table) {
  table.Add(CommandSection::GlobeScenes, kCommandTable);
}

std::span<const Entry> GlobeSceneCommands::All() {
  return kEntries;
}

// Exact, case-sensitive match. The pointer leads into the static table, so it stays valid for the
// whole run.
const Entry* GlobeSceneCommands::Find(std::string_view command) {
  for (const Entry& e : kEntries)
    if (e.command == command) return &e;
  return nullptr;
}

// The result tells whether the word is a globe-scene command, not whether loading began: without
// ADO a known word still returns true. "LoadASTER2K", for example, records "loader_globe_aster_2k"
// and starts loading the scene "globe_ASTER_2K" from that same bundle.
bool GUIControl::LoadGlobeScene(std::string_view command) {
  const GlobeSceneCommands::Entry* entry = GlobeSceneCommands::Find(command);
  if (!entry) return false;
  if (!ADO) return true;
  ADO->m_SceneName = std::string(entry->recordedName);
  StartTask(ADO->LoadLevel(std::string(entry->bundle), std::string(entry->scene)));
  return true;
}

}  // namespace kst
