/*
 * Turns commands into region loads. A constexpr list pairs each demo command with a bundle name
 * and is expanded at compile time into dispatcher entries; the panel's command takes its bundle
 * from the controller when it runs. Both paths end in StartTileRegion, which looks up the scene
 * name and starts the load as a task on the controller.
 */
#include "tiles/TileRegionCommands.h"

#include <array>
#include <string>
#include <utility>

#include "core/ApplicationData.h"
#include "tiles/TileSceneCatalogue.h"
#include "ui/CommandTable.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

struct DemoRegion {
  std::string_view command;
  std::string_view bundle;
};

constexpr std::array kDemoRegions{
    DemoRegion{"LoadTileDemo1", "loader_sizilien"},
    DemoRegion{"LoadTileDemo2", "loader_grandcanyon"},
    DemoRegion{"LoadTileDemo3", "loader_chimborazo"},
    DemoRegion{"LoadTileDemo4", "loader_eyeofafrica"},
    DemoRegion{"LoadTileDemo5", "loader_bangladesh"},
    DemoRegion{"LoadTileDemo6", "loader_demoindonesiabali"},
    DemoRegion{"LoadTileDemo2Tutorial", "loader_grandcanyon"},
};

// An entry's action is a plain function pointer and can't carry a bundle name, so the list index
// is a template argument and each demo gets a function of its own.
template <size_t I>
void LoadDemoRegion(GUIControl& gc) {
  StartTileRegion(gc, kDemoRegions[I].bundle);
}

template <size_t... I>
constexpr std::array<CommandEntry, sizeof...(I)> MakeTable(std::index_sequence<I...>) {
  return {CommandEntry{kDemoRegions[I].command, &LoadDemoRegion<I>}...};
}

constexpr auto kDemoTable = MakeTable(std::make_index_sequence<kDemoRegions.size()>());

// The region of the open region panel.
void TileLoaderLoad(GUIControl& gc) {
  StartTileRegion(gc, gc.ActiveTileLoaderLevel());
}

constexpr CommandEntry kPanelTable[] = {{"TileLoaderLoad", &TileLoaderLoad}};

}  // namespace

bool StartTileRegion(GUIControl& gc, std::string_view bundle) {
  const std::string scene = GetSceneLoaderNameFromSceneName(bundle);
  // Both checks come before the first write, so a refused bundle leaves m_SceneName as it was.
  if (scene.empty() || !gc.applicationData()) return false;
  gc.applicationData()->m_SceneName = std::string(bundle);
  gc.StartTask(gc.applicationData()->LoadLevel(std::string(bundle), scene));
  return true;
}

void AddTileRegionCommands(CommandTable& table) {
  table.Add(CommandSection::TileRegions, kDemoTable);
  table.Add(CommandSection::TileRegions, kPanelTable);
}

}  // namespace kst
