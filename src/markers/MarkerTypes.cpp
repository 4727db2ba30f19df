#include "markers/MarkerTypes.h"

#include "core/MarkerOperations.h"
#include "markers/CityDisplay.h"
#include "markers/GPSMarker.h"
#include "markers/LabelPreparation.h"
#include "markers/MarkerOptimizer.h"
#include "platform/scenefile/AssetRegistry.h"
#include "platform/scenefile/ComponentRegistry.h"
#include "platform/ui/Dropdown.h"
#include "tiles/TileManager.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

class Operations final : public MarkerOperations {
 public:
  // Destroyed markers left in a list are skipped.
  void Tick(const std::vector<Ref<GPSMarker>>& markers) override {
    for (const Ref<GPSMarker>& m : markers)
      if (GPSMarker* marker = m.get()) marker->Tick();
  }
  void Refresh(const std::vector<Ref<GPSMarker>>& markers) override {
    for (const Ref<GPSMarker>& m : markers)
      if (GPSMarker* marker = m.get()) marker->UpdateMarker();
  }
  void RebuildMarkerLists(ApplicationData& ado) override { kst::RebuildMarkerLists(ado); }
  Task PrepareLabels(ApplicationData& ado, Node* go, float distance) override {
    return PrepareLabelsTask(ado, Ref<Node>(go), distance);
  }
  void UpdateCityDisplay(GUIControl& gc) override { kst::UpdateCityDisplay(gc); }
  void CheckCityLabel(GUIControl& gc, int min, int max) override {
    kst::CheckCityLabel(gc, min, max);
  }
  bool ShowCityMarkerOnMap(const GUIControl& gc, const GPSMarker& m) override {
    return CityAllowedInMode(m.Population, gc.CityDisplay ? gc.CityDisplay->value() : 0);
  }
  void OptimizeMarker(ApplicationData& ado) override { kst::OptimizeMarker(ado); }
};

}  // namespace

void RegisterMarkerTypes(ComponentRegistry& components, AssetRegistry& assets) {
  static Operations operations;
  MarkerOperations::Install(&operations);
  components.Add<GPSMarker>();
  components.Add<TileManager>();
  static_cast<void>(assets);
}

}  // namespace kst
