#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/NodeTemplate.h"

namespace kst {

class Camera;

// The globe's places as scene content: a table of city and feature labels, one row per place in
// parallel columns, that becomes one CityTiles marker per row below the table's node when the
// node first wakes. The content build writes the table (docs/places.md).
//
// Each row becomes "Place_<name>" (turned to the place by the placement rotation, scale 0.1, so
// that the label heights of the styles are tenths of a unit), holding "MarkerGroup" at the
// globe's surface, holding the marker "GPSMarker_<name>" copied from Template. The rows are
// consumed: once the markers exist the columns are empty.
//
// On a region's flat map (FlatMap set) each row becomes "Place_<name>" at the place's position
// in the flat tile world (x = 5 − 10 × longitude, z = 5 − 10 × latitude, relative to the table's
// node; longitudes past 180° go on counting east), on the tile content's render layer 9, holding
// the marker, asleep until label preparation wakes it, with the terrain height under the place
// (TileHights, unscaled tile units) that the tile manager's height factor multiplies. Without a
// template of its own it takes the application state's city-label template.
class PlaceTable final : public Component {
  KST_COMPONENT(PlaceTable)
 public:
  // The scale of a place's node: a style's label height h stands h / 10 units above the ground.
  static constexpr float kPlaceScale = 0.1f;

  std::shared_ptr<NodeTemplate> Template;
  Ref<Camera> RotationCamera;
  std::vector<std::string> Names;
  std::vector<std::string> AsciiNames;
  std::vector<std::string> FeatureCodes;
  std::vector<std::string> TimeZones;
  std::vector<float> Latitudes;   // degrees north
  std::vector<float> Longitudes;  // degrees EAST, as the sources write them
  std::vector<int> Populations;
  std::vector<int> Elevations;
  std::vector<int> DEMs;
  std::vector<int> Priorities;
  bool FlatMap = false;
  std::vector<float> TileHights;  // flat map only

  // The number of complete rows (the shortest column).
  size_t RowCount() const;
  // Builds the markers of the rows (once); a table without a template logs an error.
  void Awake() override;

  void Fields(FieldVisitor& v) override;

 private:
  void BuildRow(size_t row);
};

}  // namespace kst
