/*
 * Gathers places into ten parallel JSON arrays, with Add appending one value to each so that an
 * index means the same place throughout, and Fields copying them into one object.
 */
#include "tools/place-rows/PlaceColumns.h"

namespace kst {

void PlaceColumns::Add(const GeoNamesRow& row, double lon, int priority) {
  names_.push_back(row.name);
  ascii_.push_back(row.asciiName);
  codes_.push_back(row.featureCode);
  zones_.push_back(row.timeZone);
  lats_.push_back(row.lat);
  lons_.push_back(lon);
  populations_.push_back(row.population);
  elevations_.push_back(row.elevation);
  dems_.push_back(row.dem);
  priorities_.push_back(priority);
}

nlohmann::json PlaceColumns::Fields() const {
  // Each inner pair begins with a string, which makes nlohmann::json build an object rather than
  // an array.
  return {{"Names", names_},
          {"AsciiNames", ascii_},
          {"FeatureCodes", codes_},
          {"TimeZones", zones_},
          {"Latitudes", lats_},
          {"Longitudes", lons_},
          {"Populations", populations_},
          {"Elevations", elevations_},
          {"DEMs", dems_},
          {"Priorities", priorities_}};
}

}  // namespace kst
