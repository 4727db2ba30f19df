/*
 * Decodes a topology file into arcs and features, then answers queries by joining or selecting
 * those arcs. Arcs are read before objects, because each arc reference in a polygon is checked
 * against the number of arcs. Features keep signed references instead of points, so neighbours
 * still point at the same arc; that is how shared borders are told from outer ones.
 */
#include "TopoJson.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace kst {
namespace {

using json = nlohmann::json;

// A string member, or "" when it is missing or of another type (world-atlas writes null types).
std::string StringMember(const json& object, const char* key) {
  if (!object.is_object()) return "";
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

// Keeps each reference with its sign, since the sign carries the direction, and checks the arc it
// stands for: -1 means arc 0 backward, -3 arc 2 backward. On false, out may already hold earlier
// rings; the caller then gives up the whole load.
bool ReadPolygon(const json& rings, size_t arcCount, TopoJson::Polygon& out) {
  if (!rings.is_array()) return false;
  for (const auto& ring : rings) {
    if (!ring.is_array()) return false;
    TopoJson::Ring r;
    for (const auto& ref : ring) {
      if (!ref.is_number_integer()) return false;
      int i = ref.get<int>();
      int arc = i >= 0 ? i : ~i;
      if (arc < 0 || static_cast<size_t>(arc) >= arcCount) return false;
      r.push_back(i);
    }
    out.push_back(std::move(r));
  }
  return true;
}

}  // namespace

// Parse reads the transform with at() and get(), which throw when a member is missing or has the
// wrong type. Catching that here turns it into an error text with the path.
std::optional<TopoJson> TopoJson::Load(const std::filesystem::path& path, std::string& error) {
  try {
    return Parse(path, error);
  } catch (const json::exception& e) {
    error = path.string() + ": " + e.what();
    return std::nullopt;
  }
}

std::optional<TopoJson> TopoJson::Parse(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path);
  // With exceptions off, broken JSON comes back as a discarded value. A file that cannot be opened
  // reads as empty input and ends in the same message.
  json doc = json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || StringMember(doc, "type") != "Topology") {
    error = path.string() + ": not a TopoJSON topology";
    return std::nullopt;
  }
  TopoJson topo;
  // Quantised topologies store arcs as integer deltas; the transform maps them to degrees.
  double sx = 1, sy = 1, tx = 0, ty = 0;
  bool quantised = doc.contains("transform");
  if (quantised) {
    const auto& t = doc["transform"];
    sx = t.at("scale").at(0).get<double>();
    sy = t.at("scale").at(1).get<double>();
    tx = t.at("translate").at(0).get<double>();
    ty = t.at("translate").at(1).get<double>();
  }
  const json arcList = doc.contains("arcs") && doc["arcs"].is_array() ? doc["arcs"] : json::array();
  for (const auto& arc : arcList) {
    GeoLine line;
    // The running sum starts again at zero for each arc. With scale 0.5 and translate -180, x
    // deltas 10 and 3 become -175 and -173.5.
    double x = 0, y = 0;
    for (const auto& p : arc) {
      if (!p.is_array() || p.size() < 2 || !p[0].is_number() || !p[1].is_number()) {
        error = path.string() + ": an arc holds a position that is not a number pair";
        return std::nullopt;
      }
      if (quantised) {
        x += p[0].get<double>();
        y += p[1].get<double>();
        line.push_back({x * sx + tx, y * sy + ty});
      } else {
        line.push_back({p[0].get<double>(), p[1].get<double>()});
      }
    }
    topo.arcs_.push_back(std::move(line));
  }
  const json objects =
      doc.contains("objects") && doc["objects"].is_object() ? doc["objects"] : json::object();
  for (const auto& [name, object] : objects.items()) {
    std::vector<Feature> features;
    // An object that is a single geometry is wrapped in a list, so the loop below handles both
    // forms.
    json geometries = StringMember(object, "type") == "GeometryCollection"
                          ? (object.contains("geometries") ? object["geometries"] : json::array())
                          : json::array({object});
    for (const auto& g : geometries) {
      Feature f;
      // An id that is not a string is kept as its JSON text, so the number 276 becomes "276".
      if (g.contains("id"))
        f.id = g["id"].is_string() ? g["id"].get<std::string>() : g["id"].dump();
      if (g.is_object() && g.contains("properties") && g["properties"].is_object())
        f.name = StringMember(g["properties"], "name");
      std::string type = StringMember(g, "type");
      const json arcs = g.is_object() && g.contains("arcs") ? g["arcs"] : json::array();
      bool ok = true;
      if (type == "Polygon") {
        Polygon p;
        ok = ReadPolygon(arcs, topo.arcs_.size(), p);
        f.polygons.push_back(std::move(p));
      } else if (type == "MultiPolygon") {
        for (const auto& rings : arcs) {
          Polygon p;
          // Once one polygon fails, ok stays false and the remaining ones are not read.
          ok = ok && ReadPolygon(rings, topo.arcs_.size(), p);
          f.polygons.push_back(std::move(p));
        }
      }
      if (!ok) {
        error = path.string() + ": object " + name + " refers to an arc that does not exist";
        return std::nullopt;
      }
      // Geometries of other types still become features, with no polygons, so they add no rings or
      // arcs to the queries.
      features.push_back(std::move(f));
    }
    topo.objects_.emplace_back(name, std::move(features));
  }
  return topo;
}

std::vector<TopoJson::Feature> TopoJson::Features(const std::string& object) const {
  for (const auto& [name, features] : objects_)
    if (name == object) return features;
  return {};
}

// Example: with arc 0 = A B C and arc 1 = A D C, the ring {0, -2} gives A B C D A. The closing
// point stays, because only the first point of each later arc is dropped. References are not
// checked here; they must be valid for this topology, as ReadPolygon ensures for loaded rings.
GeoLine TopoJson::RingPoints(const Ring& ring) const {
  GeoLine points;
  for (int ref : ring) {
    const GeoLine& arc = arcs_[ref >= 0 ? ref : ~ref];
    size_t n = arc.size();
    for (size_t k = 0; k < n; ++k) {
      if (!points.empty() && k == 0) continue;  // the joint is the previous arc's end
      points.push_back(ref >= 0 ? arc[k] : arc[n - 1 - k]);
    }
  }
  return points;
}

// Outer rings and holes come out in one flat list, with nothing to tell them apart.
std::vector<GeoLine> TopoJson::Rings(const std::string& object) const {
  std::vector<GeoLine> rings;
  for (const auto& f : Features(object))
    for (const auto& polygon : f.polygons)
      for (const auto& ring : polygon) rings.push_back(RingPoints(ring));
  return rings;
}

std::vector<GeoLine> TopoJson::ArcsUsed(const std::string& object, bool shared) const {
  // For each arc, the features that use it.
  std::map<int, std::set<size_t>> users;
  // Users are counted by feature index in a set, so a feature that uses an arc twice, in two of
  // its polygons or in both directions, counts once.
  auto features = Features(object);
  for (size_t i = 0; i < features.size(); ++i)
    for (const auto& polygon : features[i].polygons)
      for (const auto& ring : polygon)
        for (int ref : ring) users[ref >= 0 ? ref : ~ref].insert(i);
  std::vector<GeoLine> out;
  // Each arc appears once, in ascending arc number and in its stored direction, whichever way the
  // rings run through it.
  for (const auto& [arc, who] : users)
    if ((who.size() > 1) == shared) out.push_back(arcs_[arc]);
  return out;
}

std::vector<GeoLine> TopoJson::SharedArcs(const std::string& object) const {
  return ArcsUsed(object, true);
}

std::vector<GeoLine> TopoJson::OuterArcs(const std::string& object) const {
  return ArcsUsed(object, false);
}

}  // namespace kst
