#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scenefile/JsonFieldReader.h"
#include "platform/scenefile/NamedTable.h"
#include "platform/scenefile/SceneFileLoader.h"

namespace kst {

class Asset;
class Component;
class Node;

// The working state of one SceneFileLoader call: reads a file and its includes into detached
// node trees, declares assets and templates, links references and assets, then places the nodes.
class SceneFileLoad final : JsonFieldReader::Sink {
 public:
  enum class Mode { Scene, Library };
  SceneFileLoad(const SceneFileLoader::Options& options, Mode mode);
  ~SceneFileLoad() override;

  // Reads `source` (or the given text under that name) and everything it includes; in Scene mode
  // the nodes are placed, in Library mode the assets go into the shared library.
  SceneFileLoader::Result Run(const std::string& source, std::optional<std::string_view> text);
  size_t assetsAdded() const { return assetsAdded_; }

 private:
  class DeclContext;
  struct FileEntry {
    std::string source;
    size_t scope = 0;
    std::vector<std::unique_ptr<Node>> tops;  // owned until placed or adopted
    std::vector<bool> persistent;
  };
  struct Include {
    size_t file = 0;      // the included file
    size_t includer = 0;  // the file that names it
    std::string parentPath;
    std::string pointer;
    Node* parentInScene = nullptr;  // set when the parent is a node already in a scene
  };
  // An "assign" member: field values for components that other files of the load declare.
  struct Assignment {
    const nlohmann::json* list;
    size_t file;
  };
  struct PendingRef {
    RefBase* ref;
    RefType type;
    std::string path;
    size_t scope;
    std::string source;
    std::string pointer;
  };
  struct PendingAsset {
    AssetSetter set;
    std::string name;
    size_t scope;
    std::string source;
    std::string pointer;
  };
  enum class AssetState { Declared, Making, Done, Failed };
  struct AssetDecl {
    const nlohmann::json* description = nullptr;  // null for node templates
    std::string kind;
    std::string source;
    std::string pointer;
    std::shared_ptr<Asset> asset;
    AssetState state = AssetState::Declared;
  };
  // Where the reader is, for the sink's callbacks.
  struct Where {
    const std::string* source;
    size_t scope;
  };

  std::optional<size_t> ReadDocument(const std::string& source, std::string_view text, int depth);
  void ReadIncludes(const nlohmann::json& list, const std::string& pointer, size_t file, int depth);
  // Reads the first of an include's alternatives (a file name or a list of them) that is a
  // scene file; the ones passed over get one log line.
  std::optional<size_t> ReadIncluded(const nlohmann::json& names, const std::string& source,
                                     const std::string& pointer, int depth);
  static bool AreFileNames(const nlohmann::json& names);
  void DeclareAssets(const nlohmann::json& list, const std::string& pointer, const Where& where);
  void DeclareTemplates(const nlohmann::json& list, const std::string& pointer, const Where& where);
  void ReadNodes(const nlohmann::json& list, const std::string& pointer, size_t file);
  std::unique_ptr<Node> BuildNode(const nlohmann::json& j, const std::string& pointer,
                                  const Where& where, int depth, bool* persistent);
  void BuildComponent(Node& node, const nlohmann::json& j, const std::string& pointer,
                      const Where& where);

  void AttachIncludes();
  void ApplyAssignments();
  void MakeAllAssets();
  void LinkReferences();
  void LinkAssets();
  std::vector<Node*> Place();

  Node* FindNode(size_t scope, std::string_view path) const;
  // Whether linking a field inside the template of `scope` to `target` would make a template
  // (through its components) hold itself, which would never be freed.
  bool ClosesTemplateLoop(size_t scope, const Asset* target) const;
  std::shared_ptr<Asset> FindAsset(std::string_view name, const std::string& source,
                                   const std::string& pointer);
  std::optional<std::string> ReadText(const std::string& path) const;
  static std::string Relative(const std::string& from, std::string_view path);

  void Error(const std::string& source, std::string_view pointer, std::string_view message);

  // JsonFieldReader::Sink
  void FieldError(std::string_view pointer, std::string_view message) override;
  void LinkReference(RefBase& ref, const RefType& type, std::string path,
                     std::string pointer) override;
  void LinkAsset(AssetSetter set, std::string name, std::string pointer) override;

  const SceneFileLoader::Options& options_;
  Mode mode_;
  std::vector<std::unique_ptr<nlohmann::json>> documents_;
  std::deque<FileEntry> files_;
  std::vector<std::vector<Node*>> scopes_;  // top nodes of each file or template, for lookups
  std::vector<Include> includes_;
  std::vector<Assignment> assignments_;
  std::vector<std::string> includeStack_;
  std::vector<PendingRef> refs_;
  std::vector<PendingAsset> assetLinks_;
  NamedTable<AssetDecl> assets_;
  std::vector<const Asset*> templateOfScope_;  // per scope: its template, or null
  // Templates that fields inside each template point at.
  std::vector<std::pair<const Asset*, const Asset*>> templateLinks_;
  const Where* where_ = nullptr;
  size_t errors_ = 0;
  size_t assetsAdded_ = 0;
};

}  // namespace kst
