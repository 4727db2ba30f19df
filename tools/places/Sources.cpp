/*
 * Produces label rows from country shapes and from a table of features, and writes rows of
 * whatever origin as a scene. Both readers fill their rows alike: the name doubles as the ASCII
 * name, the population is kFeaturePopulation, and PriorityOf gives the priority. On failure they
 * return nullopt with the reason in error. WritePlacesScene adds rows in the order it is given, so
 * the order that ReadCountryLabels sets up must survive until then.
 */
#include "tools/places/Sources.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "tools/place-rows/PlaceColumns.h"
#include "tools/places/LabelPoint.h"

namespace kst {
namespace {

// Label points to within a twentieth of a degree (about 5 km).
constexpr double kLabelPrecision = 0.05;

// A ring that crosses the antimeridian, its western part carried round to beyond 180° E so that
// it is one piece.
GeoLine Unwrapped(GeoLine ring) {
  double minLon = 180, maxLon = -180;
  for (const GeoPoint& p : ring) minLon = std::min(minLon, p.lon), maxLon = std::max(maxLon, p.lon);
  // A span of more than half the globe is taken as a crossing: longitudes 170 and -170 are 340
  // apart, and -170 becomes 190, only 20 from its neighbour. Other rings come back unchanged.
  if (maxLon - minLon > 180)
    for (GeoPoint& p : ring)
      if (p.lon < 0) p.lon += 360;
  return ring;
}

}  // namespace

std::optional<std::vector<PlaceRow>> ReadCountryLabels(const std::filesystem::path& topoJson,
                                                       std::string& error) {
  std::optional<TopoJson> topo = TopoJson::Load(topoJson, error);
  if (!topo) return std::nullopt;
  // Each country with the area of its largest polygon.
  std::vector<std::pair<double, PlaceRow>> sized;
  for (const TopoJson::Feature& country : topo->Features("countries")) {
    // A country without a name or a shape has nothing to show or nowhere to show it, so it gets no
    // row and is no error.
    if (country.name.empty() || country.polygons.empty()) continue;
    std::vector<GeoLine> largest;
    double largestArea = -1;
    for (const TopoJson::Polygon& polygon : country.polygons) {
      if (polygon.empty()) continue;
      // Measured on the unwrapped ring, because edges that jump between -180 and 180 would distort
      // the sum in RingArea.
      GeoLine outer = Unwrapped(topo->RingPoints(polygon.front()));
      const double area = RingArea(outer);
      // Starting from -1 lets even a polygon of no area be chosen; of equal areas the first one
      // stays.
      if (area <= largestArea) continue;
      largestArea = area;
      largest.clear();
      // The holes come along, so that the label point keeps its distance from them too, though
      // they do not count in the area compared above.
      for (const TopoJson::Ring& ring : polygon) largest.push_back(topo->RingPoints(ring));
      const bool carried = outer.front().lon != largest.front().front().lon;
      for (GeoLine& ring : largest)
        for (GeoPoint& p : ring)
          if (carried && p.lon < 0) p.lon += 360;
    }
    if (largest.empty() || largest.front().size() < 3) continue;
    const GeoPoint at = PoleOfInaccessibility(largest, kLabelPrecision);
    PlaceRow row;
    row.name = row.asciiName = country.name;
    row.featureCode = "PCLI";
    row.lat = at.lat;
    // Undoes the carrying round, so that rows hold longitudes up to 180: 190 becomes -170.
    row.lon = at.lon > 180 ? at.lon - 360 : at.lon;
    row.population = kFeaturePopulation;
    row.priority = PriorityOf(row.featureCode, row.population);
    sized.emplace_back(largestArea, std::move(row));
  }
  // A topology that yields no label at all is treated as the wrong input rather than as an empty
  // table.
  if (sized.empty()) {
    error = topoJson.string() + ": no named countries";
    return std::nullopt;
  }
  // Larger countries first: countries share priority and population, so where two labels
  // overlap on the screen the one earlier in the table is drawn (the United Kingdom, not the
  // Isle of Man; Italy, not the Vatican).
  std::stable_sort(sized.begin(), sized.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<PlaceRow> rows;
  for (auto& [area, row] : sized) rows.push_back(std::move(row));
  return rows;
}

std::optional<std::vector<PlaceRow>> ReadCuratedFeatures(const std::filesystem::path& table,
                                                         std::string& error) {
  std::ifstream in(table);
  if (!in) {
    error = table.string() + ": cannot be read";
    return std::nullopt;
  }
  std::vector<PlaceRow> rows;
  std::string line;
  // Blank and comment lines are counted as well, so the number in a message is the line's place in
  // the file.
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line.front() == '#') continue;
    std::istringstream fields(line);
    PlaceRow row;
    std::string lat, lon, elevation;
    // A field that the line lacks leaves its string empty. For the three numbers that makes stod
    // or stoi throw, and an empty name or code is caught by the check after them.
    std::getline(fields, row.name, '\t');
    std::getline(fields, row.featureCode, '\t');
    std::getline(fields, lat, '\t');
    std::getline(fields, lon, '\t');
    std::getline(fields, elevation, '\t');
    try {
      size_t used = 0;
      row.lat = std::stod(lat, &used);
      row.lon = std::stod(lon);
      row.elevation = std::stoi(elevation);
    } catch (const std::exception&) {
      error = fmt::format("{}:{}: expected name, code, latitude, longitude, elevation",
                          table.string(), number);
      return std::nullopt;
    }
    if (row.name.empty() || row.featureCode.empty() || std::abs(row.lat) > 90 ||
        std::abs(row.lon) > 180) {
      error = fmt::format("{}:{}: no name or code, or a position off the globe", table.string(),
                          number);
      return std::nullopt;
    }
    row.asciiName = row.name;
    row.dem = row.elevation;
    row.population = kFeaturePopulation;
    // Depends on the code just read: OCN gets 9 and LK gets 8, while a code outside
    // kCodePriorities is ranked by kFeaturePopulation.
    row.priority = PriorityOf(row.featureCode, row.population);
    rows.push_back(std::move(row));
  }
  return rows;
}

bool WritePlacesScene(const std::vector<PlaceRow>& rows, const std::filesystem::path& out,
                      std::string& error) {
  using nlohmann::json;
  PlaceColumns columns;
  for (const PlaceRow& r : rows) columns.Add(r, r.lon, r.priority);
  json fields = columns.Fields();
  // Set on top of the columns, so these two settings belong to the whole table and not to a row.
  fields["Template"] = "MarkerTileCity";
  fields["RotationCamera"] = "Root/UI_CamRotator/MainRotationCamera";
  const json scene = {
      {"nodes", json::array({{{"name", "GlobePlaces"},
                              {"components",
                               json::array({{{"type", "PlaceTable"}, {"fields", fields}}})}}})}};
  std::ofstream file(out, std::ios::binary);
  // The first line is a comment, which strict JSON does not allow, so a reader of this file must
  // be set to accept comments.
  file << "// The globe's places, written by kestrane-places (docs/places.md).\n"
       << scene.dump() << "\n";
  if (!file) {
    error = out.string() + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace kst
