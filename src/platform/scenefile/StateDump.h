#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kst {

class Component;
class Engine;
class Node;
class Object;

// The state dump: one JSON document that shows what the program holds, for scripts, bug reports
// and black-box tests. Its shape:
//   {"frame": N, "time": s,
//    "nodes": [{"path", "name", "activeSelf", "activeInHierarchy", "layer", "localPosition",
//               "position", "localEulerAngles",
//               "components": [{"type", "enabled", "fields": {…}}]}, …],
//    "log": […], "errorLog": […], "app": {section: …}}
// Nodes are listed depth first, the persistent scene's first. Fields are those the components
// describe (see JsonFieldWriter). "app" holds the sections that application code adds.
class StateDump {
 public:
  using Section = std::function<nlohmann::ordered_json()>;

  // Adds (or replaces) the section `name` of "app". It is dropped when `owner` is destroyed
  // (a null owner keeps it until removed).
  static void SetSection(std::string name, const Object* owner, Section section);
  static void RemoveSection(std::string_view name);

  static nlohmann::ordered_json Build(const Engine& engine);
  static nlohmann::ordered_json DescribeNode(const Node& node);
  static nlohmann::ordered_json DescribeComponent(Component& component);
  // The dump as text: valid JSON, one node (and one log line) per line.
  static std::string Format(const nlohmann::ordered_json& dump);
  // Writes the dump to `path`; false after logging when the file can't be written.
  static bool WriteFile(const Engine& engine, const std::string& path);
};

}  // namespace kst
