#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "platform/env/Environment.h"
#include "platform/scene/Engine.h"
#include "platform/serial/StringTable.h"
#include "support/TempDir.h"

namespace kst {
class ApplicationData;
class GUIControl;
class Localization;
class LokaID;
class Text;
}  // namespace kst

namespace kst::test {

inline constexpr const char* kLokaKey = "QWMZRTPL";
inline constexpr const char* kLokaIv = "40719263";

// A small language table of language `index`: "APP_LANGUAGE" holds the language code (so a test
// sees which file filled a slot) and a few texts with placeholders.
StringTable SmallLanguageTable(int index);
// Writes the six small tables as language files below `directory` (…/loka/loka.de.crypt …),
// leaving out the languages in `skip`.
void WriteLanguageFiles(const std::filesystem::path& directory, const std::set<int>& skip = {},
                        std::string_view key = kLokaKey, std::string_view iv = kLokaIv);

// A persistent root with the node "ADO" (application state, interface controller, language
// loader) in a fresh engine, for a platform, with the streaming-assets directory in a fresh
// temporary directory and the build settings' language keys set. The application state's own
// routine (its start-up) is switched off: these tests call the loader and the lookup themselves.
// A frame hook polls the current web client at the start of every frame.
class LokaTestScene {
 public:
  explicit LokaTestScene(RuntimePlatform platform = RuntimePlatform::Linux);
  ~LokaTestScene();
  LokaTestScene(const LokaTestScene&) = delete;

  ApplicationData& ado() const { return *ado_; }
  GUIControl& gc() const { return *gc_; }
  Localization& loader() const { return *loader_; }
  Engine& engine() { return engine_; }
  const std::filesystem::path& streamingAssets() const { return streamingAssets_; }
  // Changes the current environment (its platform, paths) for the code under test.
  Environment& environment() { return environment_; }
  void ApplyEnvironment() { Environment::SetCurrent(environment_); }

  // Fills the six slots with the small tables.
  void FillTables();
  // A text label with a text component below the top node "Labels".
  Node* AddLabel(const std::string& name, const std::string& stringId, bool active = true);
  static Text& TextOf(Node* label);
  static LokaID& LokaOf(Node* label);

  void Step(int frames = 1);

 private:
  TempDir temp_;
  std::filesystem::path streamingAssets_;
  Environment previousEnvironment_;
  Environment environment_;
  Engine engine_;
  ApplicationData* ado_ = nullptr;
  GUIControl* gc_ = nullptr;
  Localization* loader_ = nullptr;
  Node* labels_ = nullptr;
};

}  // namespace kst::test
