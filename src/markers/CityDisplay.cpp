/*
 * Turns the mode of the city drop-down into active or inactive markers. UpdateCityDisplay applies
 * a mode to the whole marker list through CheckCityLabel, while ShowCityMarkerOnMap answers for a
 * single marker from the band table. A missing drop-down counts as mode 0.
 */
#include "markers/CityDisplay.h"

#include "core/ApplicationData.h"
#include "markers/GPSMarker.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Toggle.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

bool IsCountry(const GPSMarker& m) {
  return m.Text_Content2 == "PCLI" || m.Text_Content2 == "PCLD";
}

int Mode(const GUIControl& gc) {
  return gc.CityDisplay ? gc.CityDisplay->value() : 0;
}

void ShowAllBelow(const char* name, bool shown) {
  Node* root = Engine::Get().Find(name);
  if (!root) return;
  for (GPSMarker* m : root->GetComponentsInChildren<GPSMarker>(true)) m->node()->SetActive(shown);
}

}  // namespace

// The range check keeps the shift below valid. Population 300000 stops at the 250000 band, whose
// bits are 3, 4, 6 and 9: mode 3 allows it, mode 5 does not.
bool CityAllowedInMode(int population, int mode) {
  if (mode < 0 || mode > 9) return false;
  for (const CityBand& band : kCityBands)
    if (population >= band.minPopulation) return (band.modes >> mode) & 1u;
  return false;
}

void GUIControl::CheckCityLabel(int min, int max) {
  ApplicationData* ado = applicationData();
  if (!ado || !ado->MarkerList) return;
  const bool anyMode = Mode(*this) != 0;
  for (const Ref<GPSMarker>& ref : *ado->MarkerList) {
    GPSMarker* m = ref.get();
    if (!m || m->GPSMarkerType != MarkerType::CityTiles) continue;
    // Countries ignore the range and show in every mode but 0. For cities the lower bound is
    // exclusive: mode 6 leaves out 250000 and includes 500000.
    const bool shown = IsCountry(*m) ? anyMode : (min < m->Population && m->Population <= max);
    m->node()->SetActive(shown);
  }
}

void GUIControl::UpdateCityDisplay() {
  ApplicationData* ado = applicationData();
  const int mode = Mode(*this);
  if (mode == 0) {
    if (ado && ado->MarkerList)
      for (const Ref<GPSMarker>& m : *ado->MarkerList)
        if (m && m->node()->parent() && m->node()->parent()->name() == "MarkerGroup")
          m->node()->SetActive(false);
  } else if (mode >= 1 && mode <= static_cast<int>(kCityDisplayRanges.size())) {
    const CityDisplayRange& range = kCityDisplayRanges[mode - 1];
    CheckCityLabel(range.min, range.max);
  }
  // In a tile scene the cities toggle decides over the region's labels (the globe node is still
  // found there, hidden).
  if (!Globe || (ado && ado->tileManager)) {
    // Runs after the mode has been applied, so the toggle has the last word for markers below
    // these two nodes.
    const bool cities = OptionsToggleCitiesTiles && OptionsToggleCitiesTiles->isOn();
    ShowAllBelow("StaticMarkers", cities);
    ShowAllBelow("CurvedMarker", cities);
  }
}

bool GUIControl::ShowCityMarkerOnMap(const GPSMarker& m) const {
  return CityAllowedInMode(m.Population, Mode(*this));
}

}  // namespace kst
