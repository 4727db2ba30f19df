#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kst {

class AssetLibrary;
class AssetRegistry;
class BuildSettings;
class ComponentRegistry;
class Node;

// Reads scene files (docs/scene-format.md) into the active scene: nodes with their placement and
// components, references by path, asset tables, node templates and included files. Bad data is
// logged (file, JSON pointer, what is wrong) and the bad part skipped; the rest still loads.
// Every node is built outside the scene first and references are linked once everything exists,
// so components wake with their fields complete.
class SceneFileLoader {
 public:
  // Reads the text of a file by name; nullopt when it can't. Bundles supply their own.
  using FileReader = std::function<std::optional<std::string>(const std::string& path)>;

  struct Options {
    const ComponentRegistry* components = nullptr;  // null: ComponentRegistry::Global()
    const AssetRegistry* assetKinds = nullptr;      // null: AssetRegistry::Global()
    AssetLibrary* library = nullptr;                // null: AssetLibrary::Global()
    FileReader readFile;                            // null: the file system
    // Expands ${Key} in the names of included files; null: BuildSettings::Global().
    const BuildSettings* settings = nullptr;
    // The file's top nodes go below this node; null: at the top of the active scene.
    Node* parent = nullptr;
  };

  struct Result {
    std::vector<Node*> nodes;  // the top nodes placed, in file order
    size_t errors = 0;         // error-log lines written by the load
  };

  SceneFileLoader() = default;
  explicit SceneFileLoader(Options options) : options_(std::move(options)) {}

  // Loads a file; included files are named relative to it.
  Result LoadFile(const std::string& path) const;
  // Loads scene-file text; `sourceName` names it in messages, and included files are named
  // relative to it (so "bundle/scenes/main.json" looks for "bundle/scenes/ui/…").
  Result LoadText(std::string_view text, const std::string& sourceName) const;
  // Reads only the asset table and the node templates of a file into the shared asset library
  // (Options::library), so that later loads can use them; returns how many assets it added.
  size_t LoadLibraryFile(const std::string& path) const;

  // Registers `sceneName` with the running engine: loading that scene reads the file anew.
  static void RegisterScene(std::string sceneName, std::string path, Options options);
  static void RegisterScene(std::string sceneName, std::string path);

 private:
  Options options_;
};

}  // namespace kst
