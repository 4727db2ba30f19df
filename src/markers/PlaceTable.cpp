#include "markers/PlaceTable.h"

#include <algorithm>
#include <initializer_list>

#include "core/ApplicationData.h"
#include "markers/GPSMarker.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"

namespace kst {
namespace {

// The globe's radius in the place node's units.
constexpr float kSurface = 40 / PlaceTable::kPlaceScale;
// The render layer of downloaded tile content.
constexpr int kTileLayer = 9;

template <typename T>
void Clear(std::vector<T>& column) {
  std::vector<T>().swap(column);
}

}  // namespace

size_t PlaceTable::RowCount() const {
  const size_t rows = std::min(
      {Names.size(), AsciiNames.size(), FeatureCodes.size(), TimeZones.size(), Latitudes.size(),
       Longitudes.size(), Populations.size(), Elevations.size(), DEMs.size(), Priorities.size()});
  return FlatMap ? std::min(rows, TileHights.size()) : rows;
}

void PlaceTable::Awake() {
  const size_t rows = RowCount();
  // A region's scene comes in a bundle of its own: its labels take the main scene's template.
  if (FlatMap && !Template)
    if (const ApplicationData* ado = ApplicationData::GetADO())
      Template = ado->MarkerTileCityTemplate;
  if (rows > 0 && !Template) {
    Log::Error("PlaceTable " + node()->name() + ": no marker template; " + std::to_string(rows) +
               " places are not shown");
  } else {
    for (size_t row = 0; row < rows; ++row) BuildRow(row);
  }
  Clear(Names), Clear(AsciiNames), Clear(FeatureCodes), Clear(TimeZones), Clear(Latitudes);
  Clear(Longitudes), Clear(Populations), Clear(Elevations), Clear(DEMs), Clear(Priorities);
  Clear(TileHights);
}

void PlaceTable::BuildRow(size_t row) {
  const std::string& name = Names[row];
  Node* place = Node::Create("Place_" + name, node());
  const float lonWest = -Longitudes[row];
  Node* holder = place;
  if (FlatMap) {
    place->SetLocalPosition({5 - 10 * Longitudes[row], 0, 5 - 10 * Latitudes[row]});
  } else {
    place->SetLocalEulerAngles(GPSMarker::PlacementEulerAngles(Latitudes[row], lonWest));
    holder = Node::Create("MarkerGroup", place);
    holder->SetLocalPosition({0, kSurface, 0});
  }
  place->SetLocalScale(Vec3(kPlaceScale));
  Node* copy = Template->Instantiate(holder);
  if (!copy) return;
  if (FlatMap) {
    ApplicationData::SetLayerRecursively(place, kTileLayer);
    // Asleep until label preparation wakes the labels near the view.
    copy->SetActive(false);
  }
  copy->SetName("GPSMarker_" + name);
  auto* marker = copy->GetComponent<GPSMarker>();
  if (!marker) return;
  marker->GPSMarkerType = MarkerType::CityTiles;
  marker->RotationCamera = RotationCamera;
  marker->Text_Headline = name;
  marker->ASCIName = AsciiNames[row];
  marker->Text_Content2 = FeatureCodes[row];
  marker->TimeZoneString = TimeZones[row];
  marker->GPSLAT = Latitudes[row];
  marker->GPSLON = lonWest;
  marker->Population = Populations[row];
  marker->Elevation = Elevations[row];
  marker->DEM = DEMs[row];
  marker->Priority = Priorities[row];
  // The volcano rule reads the second line: "0" there means the elevation is unknown.
  marker->Text_Content1 = std::to_string(Elevations[row]);
  if (FlatMap) marker->TileHight = TileHights[row];
  marker->SetMarkerText();
  // A flat-map label turns to face the camera, which shows the canvas's back: mirrored, its text
  // reads the right way round.
  if (FlatMap && marker->GPSCanvas) marker->GPSCanvas->node()->SetLocalScale({-1, 1, 1});
}

void PlaceTable::Fields(FieldVisitor& v) {
  Visit(v, "Template", Template);
  Visit(v, "RotationCamera", RotationCamera);
  Visit(v, "Names", Names);
  Visit(v, "AsciiNames", AsciiNames);
  Visit(v, "FeatureCodes", FeatureCodes);
  Visit(v, "TimeZones", TimeZones);
  Visit(v, "Latitudes", Latitudes);
  Visit(v, "Longitudes", Longitudes);
  Visit(v, "Populations", Populations);
  Visit(v, "Elevations", Elevations);
  Visit(v, "DEMs", DEMs);
  Visit(v, "Priorities", Priorities);
  Visit(v, "FlatMap", FlatMap);
  Visit(v, "TileHights", TileHights);
}

}  // namespace kst
