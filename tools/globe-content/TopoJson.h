#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kst {

struct GeoPoint {
  double lon = 0;  // degrees east
  double lat = 0;  // degrees north
};
using GeoLine = std::vector<GeoPoint>;

// A TopoJSON topology (as the npm package world-atlas ships Natural Earth): the shared arcs,
// decoded to longitude/latitude, and the polygons of one object as lists of arc references.
class TopoJson {
 public:
  // One polygon: its rings (outer ring first, then holes), each a list of arc references
  // (i ≥ 0: arc i forward; i < 0: arc ~i backward).
  using Ring = std::vector<int>;
  using Polygon = std::vector<Ring>;
  struct Feature {
    std::string id;
    std::string name;  // properties.name; empty when there is none
    std::vector<Polygon> polygons;
  };

  static std::optional<TopoJson> Load(const std::filesystem::path& path, std::string& error);

  const std::vector<GeoLine>& arcs() const { return arcs_; }
  // The features of an object ("countries", "land"); empty when the object is missing.
  std::vector<Feature> Features(const std::string& object) const;

  // The points of a ring, arcs joined (the shared end point once).
  GeoLine RingPoints(const Ring& ring) const;
  // Every ring of every polygon of the object, as point lists.
  std::vector<GeoLine> Rings(const std::string& object) const;
  // Arcs of the object that two different features share (country borders), and arcs used by
  // one feature only (its outline towards the sea or unclaimed land).
  std::vector<GeoLine> SharedArcs(const std::string& object) const;
  std::vector<GeoLine> OuterArcs(const std::string& object) const;

 private:
  static std::optional<TopoJson> Parse(const std::filesystem::path& path, std::string& error);
  std::vector<GeoLine> ArcsUsed(const std::string& object, bool shared) const;

  std::vector<GeoLine> arcs_;
  std::vector<std::pair<std::string, std::vector<Feature>>> objects_;
};

}  // namespace kst
