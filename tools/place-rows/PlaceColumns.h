#pragma once

#include <nlohmann/json.hpp>

#include "tools/place-rows/GeoNamesRow.h"

namespace kst {

// The columns of a PlaceTable component's fields, filled a place at a time: names, ASCII names,
// feature codes, time zones, positions, populations, elevations, terrain heights and label
// priorities, each a JSON array in the order the places were added.
class PlaceColumns {
 public:
  // `lon` may differ from the row's (a flat map past the date line keeps counting east).
  void Add(const GeoNamesRow& row, double lon, int priority);
  // The fields so far, ready for further ones of the table's own.
  nlohmann::json Fields() const;

 private:
  nlohmann::json names_ = nlohmann::json::array(), ascii_ = nlohmann::json::array();
  nlohmann::json codes_ = nlohmann::json::array(), zones_ = nlohmann::json::array();
  nlohmann::json lats_ = nlohmann::json::array(), lons_ = nlohmann::json::array();
  nlohmann::json populations_ = nlohmann::json::array(), elevations_ = nlohmann::json::array();
  nlohmann::json dems_ = nlohmann::json::array(), priorities_ = nlohmann::json::array();
};

}  // namespace kst
