/*
 * Loads a scene file with everything it includes into detached node trees and assets, then links
 * and places them. Run drives the passes in a fixed order: ReadDocument parses files recursively
 * and builds nodes, while references, asset fields, assignments and includes below a parent are
 * queued until every name is known. The passes share the lists of files, scopes (the nodes a path
 * is searched from) and assets, and where_ tells the field-reader callbacks which file and scope
 * they serve. Errors are logged and counted, and loading goes on with what remains usable.
 */
#include "platform/scenefile/SceneFileLoad.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/NodeTemplate.h"
#include "platform/scenefile/AssetLibrary.h"
#include "platform/scenefile/AssetRegistry.h"
#include "platform/scenefile/ComponentRegistry.h"
#include "platform/scenefile/JsonPointer.h"
#include "platform/scenefile/ScenePath.h"
#include "platform/text/JsonDepth.h"

namespace kst {
namespace {

using nlohmann::json;

// Deeper nesting than this is refused, so that a hostile file cannot exhaust the stack.
constexpr int kMaxNodeDepth = 128;
constexpr int kMaxIncludeDepth = 16;
// Valid layers are 0 to 31.
constexpr int kLayerCount = 32;

// A key outside this list is reported but does not stop the load. A new member has to be listed
// here as well as handled in ReadDocument.
constexpr std::array<std::string_view, 5> kDocumentMembers = {"nodes", "assets", "templates",
                                                              "include", "assign"};
constexpr std::array<std::string_view, 3> kComponentMembers = {"type", "enabled", "fields"};

template <size_t N>
bool Known(const std::array<std::string_view, N>& names, std::string_view key) {
  return std::find(names.begin(), names.end(), key) != names.end();
}

}  // namespace

// The context an asset factory sees: lookups and errors at the asset's declaration.
class SceneFileLoad::DeclContext final : public AssetContext {
 public:
  // Holds only references and lives on the stack of SceneFileLoad::FindAsset, so a factory must
  // not keep the context after it returns.
  DeclContext(SceneFileLoad& load, const AssetDecl& decl) : load_(load), decl_(decl) {}
  std::shared_ptr<Asset> FindAsset(std::string_view name) override {
    return load_.FindAsset(name, decl_.source, decl_.pointer);
  }
  std::optional<std::string> ReadFile(std::string_view relativePath) override {
    // Resolved against the file that declares the asset, which may be an included one, not against
    // the root file.
    const std::string path = Relative(decl_.source, relativePath);
    auto text = load_.ReadText(path);
    if (!text) load_.Error(decl_.source, decl_.pointer, "can't read the file " + path);
    return text;
  }
  void Error(std::string_view key, std::string_view message) override {
    // An empty key blames the whole declaration; otherwise the member is named, so "size" of the
    // third asset shows as /assets/2/size.
    load_.Error(decl_.source, key.empty() ? decl_.pointer : JsonPointer::Append(decl_.pointer, key),
                message);
  }

 private:
  SceneFileLoad& load_;
  const AssetDecl& decl_;
};

SceneFileLoad::SceneFileLoad(const SceneFileLoader::Options& options, Mode mode)
    : options_(options), mode_(mode) {}

SceneFileLoad::~SceneFileLoad() = default;

SceneFileLoader::Result SceneFileLoad::Run(const std::string& source,
                                           std::optional<std::string_view> text) {
  SceneFileLoader::Result result;
  try {
    // `text` may become a view into this string, so it is declared outside the inner block to
    // outlive the parse.
    std::optional<std::string> read;
    if (!text) {
      read = ReadText(source);
      if (!read) Error(source, "", "can't read the file");
      text = read ? std::optional<std::string_view>(*read) : std::nullopt;
    }
    if (text && ReadDocument(source, *text, 0)) {
      // The order of the passes matters. Includes are hung up first so that assignment paths can
      // reach into them; assignments may queue further references and asset links, so they precede
      // the linking; placing comes last, when the fields are linked.
      AttachIncludes();
      ApplyAssignments();
      MakeAllAssets();
      LinkReferences();
      LinkAssets();
      if (mode_ == Mode::Scene) result.nodes = Place();
    }
  } catch (const std::exception& e) {
    // Only a fault of our own can get here; the file is still not worth a crash.
    Error(source, "", std::string("loading stopped: ") + e.what());
  }
  result.errors = errors_;
  return result;
}

void SceneFileLoad::Error(const std::string& source, std::string_view pointer,
                          std::string_view message) {
  ++errors_;
  Log::Error(fmt::format("Scene file {}: {}: {}", source, JsonPointer::Show(pointer), message));
}

// ----- reading -----

std::optional<std::string> SceneFileLoad::ReadText(const std::string& path) const {
  // A caller-supplied reader replaces the disk entirely, for included files and asset files as
  // well.
  if (options_.readFile) return options_.readFile(path);
  // Binary mode keeps pictures and meshes byte for byte, since asset files come through here too.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  // Only a real read fault counts. Copying an empty file sets the fail bit on `text`, not on `in`,
  // so an empty file yields an empty string rather than nullopt.
  if (in.bad()) return std::nullopt;
  return std::move(text).str();
}

// "../art/a.png" named in "scenes/main.json" gives "art/a.png". The normal form with forward
// slashes also lets ReadIncluded recognise a file by comparing paths as plain text.
std::string SceneFileLoad::Relative(const std::string& from, std::string_view path) {
  const std::filesystem::path p(path);
  if (p.is_absolute()) return p.lexically_normal().generic_string();
  return (std::filesystem::path(from).parent_path() / p).lexically_normal().generic_string();
}

std::optional<size_t> SceneFileLoad::ReadDocument(const std::string& source, std::string_view text,
                                                  int depth) {
  // The parser builds every level it meets before the loader's own node depth bound applies;
  // far deeper text than that bound could use is refused before it is parsed.
  constexpr int kMaxJsonDepth = 256 * kMaxNodeDepth;
  // The limit works out to 256 * 128 = 32768 levels of JSON.
  if (!JsonDepthWithin(text, kMaxJsonDepth)) {
    Error(source, "", fmt::format("nested deeper than {} levels", kMaxJsonDepth));
    return std::nullopt;
  }
  // Kept on the heap and handed to documents_ below, because asset declarations and assignments
  // hold pointers into the parsed document until the load ends. A moving unique_ptr leaves the
  // document itself in place.
  auto doc = std::make_unique<json>();
  try {
    *doc = json::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true);
  } catch (const json::exception& e) {
    Error(source, "", std::string("not valid JSON: ") + e.what());
    return std::nullopt;
  }
  if (!doc->is_object()) {
    Error(source, "", "a scene file must be a JSON object");
    return std::nullopt;
  }
  const json& d = *doc;
  documents_.push_back(std::move(doc));

  // Nothing is recorded before the text has proved to be a JSON object, so a rejected alternative
  // leaves no file or scope behind. The root file is recorded before its includes, which makes it
  // files_[0]; later passes rely on that.
  const size_t file = files_.size();
  files_.push_back(FileEntry{source, scopes_.size(), {}, {}});
  scopes_.emplace_back();
  // The stack holds the chain of files being read right now, for the loop check in ReadIncluded.
  includeStack_.push_back(source);
  const Where where{&files_[file].source, files_[file].scope};

  for (auto it = d.begin(); it != d.end(); ++it)
    if (!Known(kDocumentMembers, it.key()))
      Error(source, JsonPointer::Append("", it.key()), "unknown member of a scene file");
  // A file's own assets and templates are declared before its includes are read, so when a name
  // clashes with an included file, the includer's declaration stands and the included one is
  // reported.
  if (auto it = d.find("assets"); it != d.end()) DeclareAssets(*it, "/assets", where);
  if (auto it = d.find("templates"); it != d.end()) DeclareTemplates(*it, "/templates", where);
  // Outside scene mode nodes and assignments are accepted as members but not read; only assets and
  // templates matter there.
  if (auto it = d.find("nodes"); it != d.end() && mode_ == Mode::Scene)
    ReadNodes(*it, "/nodes", file);
  if (auto it = d.find("assign"); it != d.end() && mode_ == Mode::Scene)
    assignments_.push_back(Assignment{&*it, file});
  // Includes come last, so the file's own top nodes stand before those that join it.
  if (auto it = d.find("include"); it != d.end()) ReadIncludes(*it, "/include", file, depth);
  includeStack_.pop_back();
  return file;
}

void SceneFileLoad::ReadIncludes(const json& list, const std::string& pointer, size_t file,
                                 int depth) {
  // Copied, because reading an include adds entries to files_.
  const std::string source = files_[file].source;
  if (!list.is_array()) return Error(source, pointer, "expected an array of included files");
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string here = JsonPointer::Append(pointer, i);
    const json& e = list[i];
    const json* names = nullptr;
    std::string parent;
    if (e.is_string()) {
      names = &e;
    } else if (e.is_object() && e.contains("file") && AreFileNames(e["file"]) &&
               (!e.contains("parent") || e["parent"].is_string())) {
      names = &e["file"];
      parent = e.value("parent", std::string());
    } else {
      Error(source, here, R"(expected a file name or {"file": …, "parent": …})");
      continue;
    }
    const auto included = ReadIncluded(*names, source, here, depth);
    if (!included) continue;
    if (parent.empty()) {
      // Its top nodes join the includer's, as if written there.
      FileEntry& from = files_[*included];
      FileEntry& to = files_[file];
      // Ownership moves to the includer, but the included file's scope keeps its raw pointers, so
      // its own references still search its own nodes first. `tops` and `persistent` are parallel
      // and must move in step.
      for (size_t t = 0; t < from.tops.size(); ++t) {
        scopes_[to.scope].push_back(from.tops[t].get());
        to.tops.push_back(std::move(from.tops[t]));
        to.persistent.push_back(from.persistent[t]);
      }
      from.tops.clear();
      from.persistent.clear();
    } else {
      // The parent may sit in a file that is read later, so the lookup waits for AttachIncludes.
      includes_.push_back(Include{*included, file, parent, here, nullptr});
    }
  }
}

// Accepts one name or a list of alternatives. An empty list is refused, as there would be nothing
// to choose from.
bool SceneFileLoad::AreFileNames(const json& names) {
  if (names.is_string()) return true;
  if (!names.is_array() || names.empty()) return false;
  return std::all_of(names.begin(), names.end(), [](const json& n) { return n.is_string(); });
}

// Tries the alternatives in order and returns the index in files_ of the first that loads. With
// ["a.json", "b.json"] and no a.json on disk, b.json is read and the substitution is logged as
// information, not as an error.
std::optional<size_t> SceneFileLoad::ReadIncluded(const json& names, const std::string& source,
                                                  const std::string& pointer, int depth) {
  // The root file has depth 0, so a file at depth 16 is still read and one at depth 17 is refused.
  if (depth + 1 > kMaxIncludeDepth) {
    Error(source, pointer, "includes are nested too deeply");
    return std::nullopt;
  }
  const BuildSettings& settings = options_.settings ? *options_.settings : BuildSettings::Global();
  const json alternatives = names.is_array() ? names : json::array({names});
  // The alternatives passed over: missing, or no scene file (which ReadDocument logs).
  std::vector<std::string> unusable;
  std::vector<std::string> unreadable;
  for (const json& name : alternatives) {
    const std::string path = Relative(source, settings.Expand(name.get<std::string>()));
    // Only the files currently being read count, so two sibling entries may include the same file.
    // A loop ends the search at once instead of moving on to the next alternative.
    if (std::find(includeStack_.begin(), includeStack_.end(), path) != includeStack_.end()) {
      Error(source, pointer, "includes itself (through " + path + ")");
      return std::nullopt;
    }
    const auto text = ReadText(path);
    if (!text) unreadable.push_back(path);
    const auto included = text ? ReadDocument(path, *text, depth + 1) : std::nullopt;
    if (!included) {
      unusable.push_back(path);
      continue;
    }
    if (!unusable.empty())
      Log::Info(fmt::format("Scene file {}: {}: {} missing or unusable; including {} instead",
                            source, JsonPointer::Show(pointer), fmt::join(unusable, ", "), path));
    return included;
  }
  // Lists only files that could not be read; those that were read but rejected have been reported
  // by ReadDocument.
  if (!unreadable.empty())
    Error(source, pointer,
          fmt::format("can't read the included file{} {}", unreadable.size() == 1 ? "" : "s",
                      fmt::join(unreadable, ", ")));
  return std::nullopt;
}

void SceneFileLoad::ReadNodes(const json& list, const std::string& pointer, size_t file) {
  FileEntry& entry = files_[file];
  if (!list.is_array()) return Error(entry.source, pointer, "expected an array of nodes");
  const Where where{&entry.source, entry.scope};
  for (size_t i = 0; i < list.size(); ++i) {
    bool persistent = false;
    // A node that can't be built is skipped and its siblings still load. `persistent` is filled
    // per node and stored at the same index as its entry in `tops`.
    auto node = BuildNode(list[i], JsonPointer::Append(pointer, i), where, 0, &persistent);
    if (!node) continue;
    scopes_[entry.scope].push_back(node.get());
    entry.tops.push_back(std::move(node));
    entry.persistent.push_back(persistent);
  }
}

// Returns null when the node itself is unusable, which drops its whole subtree; a bad component or
// child costs only itself. `persistent` is non-null only for the top nodes of a file. Children and
// template roots pass null, and asking for persistence there is an error.
std::unique_ptr<Node> SceneFileLoad::BuildNode(const json& j, const std::string& pointer,
                                               const Where& where, int depth, bool* persistent) {
  const std::string& source = *where.source;
  if (!j.is_object()) {
    Error(source, pointer, "a node must be a JSON object");
    return nullptr;
  }
  auto name = j.find("name");
  if (name == j.end() || !name->is_string()) {
    Error(source, pointer, "a node needs a name");
    return nullptr;
  }
  // Tested before the node is created. The top node has depth 0, so depth 128 is the deepest one
  // accepted.
  if (depth > kMaxNodeDepth) {
    Error(source, pointer, "nodes are nested too deeply");
    return nullptr;
  }
  auto node = Node::CreateDetached(name->get<std::string>());

  // The plain members are read like component fields, with the same checks.
  const Where* outer = where_;
  // The reader reports back through this object's sink methods, which take the file and scope from
  // where_. It must be set before the first field is read, and the previous value is put back
  // afterwards.
  where_ = &where;
  JsonFieldReader members(j, pointer, *this);
  // These defaults hold for members that are absent or of the wrong type, since the reader then
  // leaves the variable as it was.
  bool active = true;
  int layer = 0;
  Vec3 position{0}, rotation{0}, scale{1};
  members.Field("active", active);
  members.Field("layer", layer);
  members.Field("position", position);
  members.Field("rotation", rotation);
  members.Field("scale", scale);
  bool persists = false;
  members.Field("persistent", persists);
  // These three are read by other code in this function. Without the marks ReportUnknownFields
  // would complain about them in every node.
  for (const char* handled : {"name", "components", "children"}) members.MarkUsed(handled);
  members.ReportUnknownFields("unknown member of a node");
  where_ = outer;

  if (layer < 0 || layer >= kLayerCount) {
    Error(source, JsonPointer::Append(pointer, "layer"), "a layer lies in 0..31");
    // A layer such as 32 is reported, and the node loads on layer 0.
    layer = 0;
  }
  if (persistent) {
    *persistent = persists;
  } else if (persists) {
    Error(source, JsonPointer::Append(pointer, "persistent"), "only top nodes can persist");
  }
  node->SetActive(active);
  node->SetLayer(layer);
  node->SetLocalPosition(position);
  node->SetLocalEulerAngles(rotation);
  node->SetLocalScale(scale);

  if (auto it = j.find("components"); it != j.end()) {
    const std::string here = JsonPointer::Append(pointer, "components");
    if (!it->is_array()) {
      Error(source, here, "expected an array of components");
    } else {
      for (size_t i = 0; i < it->size(); ++i)
        BuildComponent(*node, (*it)[i], JsonPointer::Append(here, i), where);
    }
  }
  if (auto it = j.find("children"); it != j.end()) {
    const std::string here = JsonPointer::Append(pointer, "children");
    if (!it->is_array()) {
      Error(source, here, "expected an array of nodes");
    } else {
      for (size_t i = 0; i < it->size(); ++i)
        if (auto child =
                BuildNode((*it)[i], JsonPointer::Append(here, i), where, depth + 1, nullptr))
          node->Adopt(std::move(child));
    }
  }
  return node;
}

void SceneFileLoad::BuildComponent(Node& node, const json& j, const std::string& pointer,
                                   const Where& where) {
  const std::string& source = *where.source;
  if (!j.is_object()) return Error(source, pointer, "a component must be a JSON object");
  auto type = j.find("type");
  if (type == j.end() || !type->is_string())
    return Error(source, pointer, "a component needs a type");
  const std::string typeName = type->get<std::string>();
  const ComponentRegistry& registry =
      options_.components ? *options_.components : ComponentRegistry::Global();
  // An unknown type costs only this component; the node and its other components still load.
  auto made = registry.Create(typeName);
  if (!made) return Error(source, pointer, "unknown component type \"" + typeName + "\"");
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!Known(kComponentMembers, it.key()))
      Error(source, JsonPointer::Append(pointer, it.key()), "unknown member of a component");

  Component* c = node.AddComponent(std::move(made));
  const Where* outer = where_;
  where_ = &where;
  // Only "enabled" is read through this reader. Unknown members were reported by the loop above,
  // so it has no closing ReportUnknownFields.
  JsonFieldReader members(j, pointer, *this);
  bool enabled = true;
  members.Field("enabled", enabled);
  c->SetEnabled(enabled);
  if (auto it = j.find("fields"); it != j.end()) {
    const std::string here = JsonPointer::Append(pointer, "fields");
    if (!it->is_object()) {
      Error(source, here, "expected an object of field values");
    } else {
      JsonFieldReader fields(*it, here, *this);
      // The component names its fields to the reader one by one. Plain values are stored at once,
      // while references and assets come back through LinkReference and LinkAsset and wait in the
      // queues.
      c->Fields(fields);
      fields.ReportUnknownFields("unknown field of " + typeName);
    }
  }
  where_ = outer;
}

// Records the declarations without making anything. Names are shared by all files and templates of
// one load, and the first declaration keeps the name.
void SceneFileLoad::DeclareAssets(const json& list, const std::string& pointer,
                                  const Where& where) {
  const std::string& source = *where.source;
  if (!list.is_array()) return Error(source, pointer, "expected an array of assets");
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string here = JsonPointer::Append(pointer, i);
    const json& a = list[i];
    if (!a.is_object() || !a.contains("name") || !a["name"].is_string() ||
        a["name"].get_ref<const std::string&>().empty() || !a.contains("kind") ||
        !a["kind"].is_string()) {
      Error(source, here, "an asset needs a \"kind\" and a \"name\"");
      continue;
    }
    const std::string name = a["name"].get<std::string>();
    if (assets_.Find(name)) {
      Error(source, here, "the asset name \"" + name + "\" is taken already");
      continue;
    }
    // The entry points into the parsed document, which documents_ keeps alive. FindAsset makes the
    // asset when something first asks for it, or MakeAllAssets does at the latest.
    assets_.Set(name, AssetDecl{&a, a["kind"].get<std::string>(), source, here, nullptr,
                                AssetState::Declared});
  }
}

void SceneFileLoad::DeclareTemplates(const json& list, const std::string& pointer,
                                     const Where& where) {
  const std::string& source = *where.source;
  if (!list.is_array()) return Error(source, pointer, "expected an array of template nodes");
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string here = JsonPointer::Append(pointer, i);
    // A template's references are looked up in its own tree first.
    const size_t scope = scopes_.size();
    scopes_.emplace_back();
    const Where inTemplate{where.source, scope};
    auto root = BuildNode(list[i], here, inTemplate, 0, nullptr);
    if (!root) continue;
    scopes_[scope].push_back(root.get());
    const std::string name = root->name();
    if (assets_.Find(name)) {
      Error(source, here, "the asset name \"" + name + "\" is taken already");
      continue;
    }
    auto tmpl = std::make_shared<NodeTemplate>(std::move(root));
    tmpl->name = name;
    // Maps a scope to the template built in it, with null for the scopes of files. If scope 0 is a
    // file and scopes 1 and 2 are templates, the table reads null, first, second.
    templateOfScope_.resize(scopes_.size(), nullptr);
    templateOfScope_[scope] = tmpl.get();
    // A template enters the table already Done and with no description, so FindAsset hands it out
    // without calling a factory.
    assets_.Set(name, AssetDecl{nullptr, NodeTemplate::kKind, source, here, std::move(tmpl),
                                AssetState::Done});
  }
}

// ----- the sink of the field readers -----

void SceneFileLoad::FieldError(std::string_view pointer, std::string_view message) {
  // Callable only while where_ is set, that is, while one of the field readers is at work.
  Error(*where_->source, pointer, message);
}

void SceneFileLoad::LinkReference(RefBase& ref, const RefType& type, std::string path,
                                  std::string pointer) {
  // The address of the reference is kept, so its component must stay where it is until
  // LinkReferences has run. Scope and source are copied because where_ points to a variable of a
  // caller that will be gone by then.
  refs_.push_back(
      PendingRef{&ref, type, std::move(path), where_->scope, *where_->source, std::move(pointer)});
}

void SceneFileLoad::LinkAsset(AssetSetter set, std::string name, std::string pointer) {
  assetLinks_.push_back(PendingAsset{std::move(set), std::move(name), where_->scope,
                                     *where_->source, std::move(pointer)});
}

// ----- linking -----

Node* SceneFileLoad::FindNode(size_t scope, std::string_view path) const {
  // The nearest match wins: first the scope the reference was written in, then the root file, then
  // the scenes already running. The last step applies in scene mode only.
  if (Node* n = ScenePath::Find(scopes_[scope], path)) return n;
  if (Node* n = ScenePath::Find(scopes_[files_[0].scope], path)) return n;
  if (mode_ == Mode::Scene && Engine::Exists()) return ScenePath::FindInScenes(Engine::Get(), path);
  return nullptr;
}

void SceneFileLoad::AttachIncludes() {
  for (Include& inc : includes_) {
    FileEntry& from = files_[inc.file];
    const std::string& source = files_[inc.includer].source;
    // Searches like FindNode but step by step, because the outcome differs: a parent in this load
    // adopts the nodes now, while one in a running scene is only remembered, so that Place can
    // bring them in.
    Node* parent = ScenePath::Find(scopes_[files_[inc.includer].scope], inc.parentPath);
    if (!parent) parent = ScenePath::Find(scopes_[files_[0].scope], inc.parentPath);
    if (!parent && mode_ == Mode::Scene && Engine::Exists()) {
      inc.parentInScene = ScenePath::FindInScenes(Engine::Get(), inc.parentPath);
      if (inc.parentInScene) continue;  // placed with the rest
    }
    if (!parent) {
      // Outside scene mode no nodes were read, so a missing parent is expected and stays silent.
      if (mode_ == Mode::Scene)
        Error(source, inc.pointer, "no node \"" + inc.parentPath + "\" to put the file below");
      continue;
    }
    for (auto& top : from.tops) parent->Adopt(std::move(top));
    from.tops.clear();
  }
}

void SceneFileLoad::ApplyAssignments() {
  // Accepts every component, so that in ScenePath::Target the type name from the path alone
  // decides which one is meant.
  static constexpr RefType kAnyComponent{
      false, "Component", [](Object* o) { return dynamic_cast<Component*>(o) != nullptr; }};
  for (const Assignment& a : assignments_) {
    const FileEntry& entry = files_[a.file];
    const std::string pointer = "/assign";
    if (!a.list->is_array()) {
      Error(entry.source, pointer, "expected an array of component assignments");
      continue;
    }
    for (size_t i = 0; i < a.list->size(); ++i) {
      const std::string here = JsonPointer::Append(pointer, i);
      const nlohmann::json& j = (*a.list)[i];
      // With both members required, the size test rules out any third one.
      if (!j.is_object() || !j.contains("component") || !j["component"].is_string() ||
          !j.contains("fields") || !j["fields"].is_object() || j.size() != 2) {
        Error(entry.source, here, R"(expected {"component": "path:Type", "fields": {…}})");
        continue;
      }
      const std::string target = j["component"].get<std::string>();
      // "Canvas/Panel:Toggle" splits into the node "Canvas/Panel" and the type "Toggle". Without a
      // type the assignment is refused below.
      const auto parts = ScenePath::Split(target);
      // Only components of this load: they have not woken yet, so they still see every field
      // before their Awake.
      Node* node = ScenePath::Find(scopes_[entry.scope], parts.node);
      if (!node) node = ScenePath::Find(scopes_[files_[0].scope], parts.node);
      auto* component =
          parts.type.empty()
              ? nullptr
              : dynamic_cast<Component*>(ScenePath::Target(node, kAnyComponent, parts.type));
      if (!component) {
        Error(entry.source, JsonPointer::Append(here, "component"),
              parts.type.empty() ? "name the component as \"path:Type\""
              : node             ? "no component \"" + target + "\" in this load"
                                 : "no node \"" + std::string(parts.node) + "\" in this load");
        continue;
      }
      // References inside the assigned fields are looked up from the file that contains the
      // assignment, not from the one that declared the component.
      const Where where{&entry.source, entry.scope};
      const Where* outer = where_;
      where_ = &where;
      const std::string fieldsPointer = JsonPointer::Append(here, "fields");
      JsonFieldReader fields(j["fields"], fieldsPointer, *this);
      // This is a further Fields pass over a component that has already been read. Values given
      // here replace earlier ones and the others stay. A reference queued here comes later in
      // refs_, so it is linked after the original and prevails.
      component->Fields(fields);
      fields.ReportUnknownFields("unknown field of " + std::string(parts.type));
      where_ = outer;
    }
  }
}

// Returns the asset called `name`, making it first if it is only declared. `source` and `pointer`
// tell where the request came from, for errors that concern the request rather than the
// declaration.
std::shared_ptr<Asset> SceneFileLoad::FindAsset(std::string_view name, const std::string& source,
                                                const std::string& pointer) {
  // Assets of this load hide shared ones of the same name. The pointer stays valid while the
  // factory below calls back into this function, because entries are added only during reading.
  AssetDecl* decl = assets_.Find(name);
  if (!decl) {
    AssetLibrary& library = options_.library ? *options_.library : AssetLibrary::Global();
    if (auto shared = library.Find(name)) return shared;
    Error(source, pointer, "no asset \"" + std::string(name) + "\"");
    return nullptr;
  }
  switch (decl->state) {
    case AssetState::Done:
      return decl->asset;
    case AssetState::Failed:
      // The failure was reported when the asset was tried, so later requests get null without
      // another message.
      return nullptr;
    // Reached when a factory asks, directly or through other assets, for the one being made, such
    // as a material that names itself as a texture.
    case AssetState::Making:
      Error(source, pointer, "the asset \"" + std::string(name) + "\" refers to itself");
      return nullptr;
    case AssetState::Declared:
      break;
  }
  const AssetRegistry& kinds = options_.assetKinds ? *options_.assetKinds : AssetRegistry::Global();
  if (!kinds.Has(decl->kind)) {
    decl->state = AssetState::Failed;
    Error(decl->source, JsonPointer::Append(decl->pointer, "kind"),
          "unknown asset kind \"" + decl->kind + "\"");
    return nullptr;
  }
  // Must be set before the factory runs, since it is what stops a circular request from recursing
  // without end.
  decl->state = AssetState::Making;
  DeclContext context(*this, *decl);
  std::shared_ptr<Asset> asset;
  // Factories may throw, for instance when a JSON member has an unexpected type. Catching it here
  // confines the damage to this one asset.
  try {
    asset = kinds.Create(decl->kind, *decl->description, context);
  } catch (const std::exception& e) {
    Error(decl->source, decl->pointer, std::string("the asset could not be made: ") + e.what());
  }
  if (!asset) {
    decl->state = AssetState::Failed;
    return nullptr;
  }
  // The name is set here, so factories need not deal with it.
  asset->name = std::string(name);
  decl->asset = std::move(asset);
  decl->state = AssetState::Done;
  return decl->asset;
}

void SceneFileLoad::MakeAllAssets() {
  // Assets that nothing refers to are made too, so mistakes in them still come to light. FindAsset
  // changes the state of entries but adds none, which keeps this iteration valid.
  for (auto& [name, decl] : assets_.entries())
    if (decl.state == AssetState::Declared) FindAsset(name, decl.source, decl.pointer);
  if (mode_ != Mode::Library) return;
  AssetLibrary& library = options_.library ? *options_.library : AssetLibrary::Global();
  // Failed assets have a null pointer and are left out. Templates count as assets here and are
  // shared as well.
  for (auto& [name, decl] : assets_.entries())
    if (decl.asset) {
      library.Add(decl.asset);
      ++assetsAdded_;
    }
}

void SceneFileLoad::LinkReferences() {
  for (const PendingRef& r : refs_) {
    std::string_view nodePath = r.path;
    std::string_view typeName;
    // For a node reference the whole text is tried as a path first, so a node whose name contains
    // a colon can still be found. Only if that fails is the text split.
    Node* node = r.type.isNode ? FindNode(r.scope, nodePath) : nullptr;
    if (!node) {
      const auto parts = ScenePath::Split(r.path);
      nodePath = parts.node;
      typeName = parts.type;
      node = FindNode(r.scope, nodePath);
    }
    if (!node) {
      Error(r.source, r.pointer, "no node \"" + std::string(nodePath) + "\"");
      continue;
    }
    // A component reference without a type name, such as "Canvas/Panel", is matched by the type of
    // the field alone.
    Object* target = ScenePath::Target(node, r.type, typeName);
    if (!target) {
      Error(r.source, r.pointer,
            r.type.isNode ? "a node reference can't name a component"
                          : fmt::format("the node \"{}\" has no {} component", nodePath,
                                        typeName.empty() ? r.type.typeName : typeName));
      continue;
    }
    r.ref->Reset(target);
  }
}

// Tells whether a link from the template of `scope` to `target` would close a circle. If A already
// links to B and B now wants A, the search starts at A, follows the recorded link to B, and finds
// the template it set out from.
bool SceneFileLoad::ClosesTemplateLoop(size_t scope, const Asset* target) const {
  // The table grows only when a template is declared, so later scopes can lie beyond its end. They
  // belong to files and can't close a loop.
  const Asset* from = scope < templateOfScope_.size() ? templateOfScope_[scope] : nullptr;
  if (!from) return false;
  // Is `from` reachable from `target` through the links made so far (or `target` itself)?
  std::vector<const Asset*> todo{target};
  std::vector<const Asset*> seen;
  while (!todo.empty()) {
    const Asset* t = todo.back();
    todo.pop_back();
    if (t == from) return true;
    // Two templates may share a third; without this test it would be walked again for each path
    // that leads to it.
    if (std::find(seen.begin(), seen.end(), t) != seen.end()) continue;
    seen.push_back(t);
    for (auto& [a, b] : templateLinks_)
      if (a == t) todo.push_back(b);
  }
  return false;
}

// Works through the queue in order. Each accepted link between templates is recorded at once, so
// the loop check for the next field sees it; of the links that form a circle, the one that would
// complete it is refused.
void SceneFileLoad::LinkAssets() {
  for (const PendingAsset& a : assetLinks_) {
    auto asset = FindAsset(a.name, a.source, a.pointer);
    if (!asset) continue;
    const bool isTemplate = dynamic_cast<const NodeTemplate*>(asset.get()) != nullptr;
    if (isTemplate && ClosesTemplateLoop(a.scope, asset.get())) {
      Error(a.source, a.pointer,
            "the template \"" + a.name + "\" would contain itself through this field");
      continue;
    }
    // The setter returns false when the field does not take this kind of asset.
    if (!a.set(asset)) {
      Error(a.source, a.pointer,
            fmt::format("the asset \"{}\" is a {}, which the field does not take", a.name,
                        asset->AssetKind()));
      continue;
    }
    // Recorded only after the setter has accepted the asset, so a refused link can't make a later
    // one look circular.
    if (isTemplate && a.scope < templateOfScope_.size() && templateOfScope_[a.scope])
      templateLinks_.emplace_back(templateOfScope_[a.scope], asset.get());
  }
}

// ----- placing -----

std::vector<Node*> SceneFileLoad::Place() {
  std::vector<Node::Placement> placements;
  FileEntry& root = files_[0];
  for (size_t i = 0; i < root.tops.size(); ++i) {
    bool persistent = root.persistent[i];
    // A parent given in the options overrides persistence: the node is still placed, just not as a
    // persistent one.
    if (persistent && options_.parent) {
      Error(root.source, "", "\"" + root.tops[i]->name() + "\" can't persist below another node");
      persistent = false;
    }
    placements.push_back({std::move(root.tops[i]), options_.parent, persistent});
  }
  // Marks where the root file's own nodes end, since trees from includes are appended behind them.
  const size_t topCount = placements.size();
  root.tops.clear();
  for (Include& inc : includes_) {
    // Includes whose parent belongs to this load were adopted in AttachIncludes and travel with
    // that tree.
    if (!inc.parentInScene) continue;
    for (auto& top : files_[inc.file].tops)
      placements.push_back({std::move(top), inc.parentInScene});
    files_[inc.file].tops.clear();
  }
  std::vector<Node*> placed = Node::PlaceAll(std::move(placements));
  // All trees are placed in one call, but only the root file's top nodes are returned. With 3 of
  // those and 2 from includes below running nodes, 5 are placed and the list is cut to 3; null
  // entries are then removed.
  placed.resize(topCount);
  placed.erase(std::remove(placed.begin(), placed.end(), nullptr), placed.end());
  return placed;
}

}  // namespace kst
