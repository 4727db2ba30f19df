/*
 * Picks the fields of one camera component out of a scene-like JSON file. OrbitFields parses the
 * file, FindNode searches the node tree for the camera node, and the first RotatingCamera
 * component with a fields object supplies the result. Member does the checking along the way: a
 * missing or wrongly typed member becomes null, which leads to the error text rather than an
 * exception.
 */
#include "GlobeCameraRig.h"

#include <fstream>

namespace kst {
namespace {

using json = nlohmann::ordered_json;

// The member of an object, or null when it is missing or not of the kind.
const json* Member(const json& object, const char* key, json::value_t kind) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it != object.end() && it->type() == kind ? &*it : nullptr;
}

// The first node of the name at or below the nodes.
const json* FindNode(const json* nodes, const std::string& name) {
  // The search goes depth first, so a match inside an earlier node's children wins over a later
  // sibling. A node without children passes null here, which ends the recursion.
  if (!nodes) return nullptr;
  for (const json& node : *nodes) {
    const json* nodeName = Member(node, "name", json::value_t::string);
    if (nodeName && *nodeName == name) return &node;
    if (const json* found = FindNode(Member(node, "children", json::value_t::array), name))
      return found;
  }
  return nullptr;
}

}  // namespace

std::optional<json> GlobeCameraRig::OrbitFields(const std::filesystem::path& file,
                                                std::string& error) {
  std::ifstream in(file);
  const json doc = in ? json::parse(in, nullptr, false, true) : json();
  if (!doc.is_object()) {
    error = "cannot read the globe camera rig " + file.string();
    return std::nullopt;
  }
  const json* camera = FindNode(Member(doc, "nodes", json::value_t::array), kCameraNode);
  const json* components = camera ? Member(*camera, "components", json::value_t::array) : nullptr;
  // The conditional makes a temporary array that lives until the loop ends. The fields pointer
  // refers into it, so the fields must be returned as a copy, as they are here.
  for (const json& component : components ? *components : json::array()) {
    const json* type = Member(component, "type", json::value_t::string);
    const json* fields = Member(component, "fields", json::value_t::object);
    if (type && *type == "RotatingCamera" && fields) return *fields;
  }
  error = file.string() + ": no node " + kCameraNode + " with a RotatingCamera and its fields";
  return std::nullopt;
}

}  // namespace kst
