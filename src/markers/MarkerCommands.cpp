#include "markers/MarkerCommands.h"

#include "core/ApplicationData.h"
#include "ui/CommandTable.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

void CityDisplay(GUIControl& gc) {
  gc.UpdateCityDisplay();
}

// The option has been applied by its own entry (GlobeOptions); the marker set changed with it.
void RebuildMarkerList(GUIControl& gc) {
  if (ApplicationData* ado = gc.applicationData()) ado->UpdateMarkerList();
}

constexpr CommandEntry kMarkerCommands[] = {
    {"CityDisplay", &CityDisplay},
    {"CityToggleTiles", &CityDisplay},
    {"DisasterToggle", &RebuildMarkerList},
    {"TileToggle", &RebuildMarkerList},
};

}  // namespace

void AddMarkerCommands(CommandTable& table) {
  table.Add(CommandSection::Markers, kMarkerCommands);
}

}  // namespace kst
