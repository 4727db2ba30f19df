/*
 * Builds a JSON picture of the running scenes and formats or saves it. Build walks the scenes'
 * node trees, has DescribeNode and DescribeComponent turn each node into an object, then adds the
 * log lines and the sections registered through SetSection. WriteFile chains Build, Format and the
 * file write. The section table is state shared by the whole process, and Build also prunes it, so
 * a dump changes that table although it only reads the scenes.
 */
#include "platform/scenefile/StateDump.h"

#include <fstream>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scenefile/JsonFieldWriter.h"
#include "platform/scenefile/NamedTable.h"

namespace kst {
namespace {

using ojson = nlohmann::ordered_json;

struct SectionEntry {
  RefBase owner;
  // Tells a section registered without an owner, which stays, from one whose owner has since been
  // destroyed; in both cases the reference gives no object.
  bool hasOwner = false;
  StateDump::Section build;
};

NamedTable<SectionEntry>& Sections() {
  // Constructed on first use, so a section can be registered even while other static objects are
  // still being initialized.
  static NamedTable<SectionEntry> sections;
  return sections;
}

void AddTree(const Node& node, ojson& out) {
  // The parent goes in before its children, which yields the depth-first order in one flat list.
  out.push_back(StateDump::DescribeNode(node));
  for (auto& child : node.children()) AddTree(*child, out);
}

}  // namespace

void StateDump::SetSection(std::string name, const Object* owner, Section section) {
  Sections().Set(name, SectionEntry{RefBase(owner), owner != nullptr, std::move(section)});
}

void StateDump::RemoveSection(std::string_view name) {
  Sections().Remove(name);
}

ojson StateDump::DescribeComponent(Component& component) {
  ojson fields = ojson::object();
  JsonFieldWriter writer(fields);
  component.Fields(writer);
  ojson c;
  c["type"] = component.TypeName();
  c["enabled"] = component.enabled();
  c["fields"] = std::move(fields);
  return c;
}

ojson StateDump::DescribeNode(const Node& node) {
  ojson n;
  n["path"] = node.path();
  n["name"] = node.name();
  n["activeSelf"] = node.activeSelf();
  n["activeInHierarchy"] = node.activeInHierarchy();
  n["layer"] = node.layer();
  n["localPosition"] = JsonFieldWriter::Array(node.localPosition());
  n["position"] = JsonFieldWriter::Array(node.position());
  n["localEulerAngles"] = JsonFieldWriter::Array(node.localEulerAngles());
  ojson components = ojson::array();
  for (auto& c : node.components()) components.push_back(DescribeComponent(*c));
  n["components"] = std::move(components);
  return n;
}

ojson StateDump::Build(const Engine& engine) {
  ojson dump;
  dump["frame"] = engine.frameCount();
  dump["time"] = engine.time();
  ojson nodes = ojson::array();
  for (Scene* scene : engine.allScenes())
    for (auto& root : scene->roots()) AddTree(*root, nodes);
  dump["nodes"] = std::move(nodes);
  dump["log"] = Log::Lines();
  dump["errorLog"] = Log::ErrorLines();

  // Sections whose owners are gone fall away; the others describe themselves.
  auto& sections = Sections();
  // Names are gathered here and removed after the loop, because removing an entry while walking
  // the table would disturb the walk.
  std::vector<std::string> gone;
  ojson app = ojson::object();
  for (auto& [name, entry] : sections.entries()) {
    if (entry.hasOwner && !entry.owner.object()) {
      gone.push_back(name);
      continue;
    }
    app[name] = entry.build();
  }
  for (auto& name : gone) sections.Remove(name);
  dump["app"] = std::move(app);
  return dump;
}

std::string StateDump::Format(const nlohmann::ordered_json& dump) {
  // One member per line, and one element per line in the lists (nodes, log lines): readable, and
  // still small for scenes with thousands of nodes. Invalid UTF-8 in a text (from a feed, say) is
  // replaced rather than failing the dump.
  const auto compact = [](const ojson& j) {
    // An indent of -1 puts the whole value on one line.
    return j.dump(-1, ' ', false, ojson::error_handler_t::replace);
  };
  std::string out = "{";
  bool firstMember = true;
  for (auto it = dump.begin(); it != dump.end(); ++it) {
    out += firstMember ? "\n  " : ",\n  ";
    firstMember = false;
    // Wrapping the key in a JSON value gets it quoted and escaped like other strings.
    out += compact(ojson(it.key())) + ": ";
    const ojson& v = it.value();
    if (!v.is_array() || v.empty()) {
      out += compact(v);
      continue;
    }
    out += "[";
    for (size_t i = 0; i < v.size(); ++i) out += (i ? ",\n    " : "\n    ") + compact(v[i]);
    out += "\n  ]";
  }
  out += "\n}\n";
  return out;
}

bool StateDump::WriteFile(const Engine& engine, const std::string& path) {
  const std::string text = Format(Build(engine));
  // Binary mode keeps each newline a single byte on Windows too.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << text;
  if (!out) {
    Log::Error("State dump: can't write " + path);
    return false;
  }
  return true;
}

}  // namespace kst
