/*
 * Builds a small scene in which the localisation tests run without the real main scene. The
 * constructor points the process-wide environment, clock and build settings at a temporary
 * directory, then places a persistent "ADO" node and an empty parent for labels; the destructor
 * resets that shared state. Tests get their texts either from FillTables, straight into memory, or
 * from WriteLanguageFiles, as encrypted files for the loader. Labels are added next, and Step runs
 * the frames in which they register and fill.
 */
#include "localization/LokaTestScene.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/ApplicationData.h"
#include "localization/Languages.h"
#include "localization/Localization.h"
#include "localization/LokaID.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/net/WebClient.h"
#include "platform/serial/EncryptedTable.h"
#include "platform/ui/Text.h"
#include "ui/GUIControl.h"

namespace kst::test {

// Each text starts with its language code, so a test can tell from a label which table it came
// from. The index is used as a position in kLanguages, so a language's index must equal its place
// there.
StringTable SmallLanguageTable(int index) {
  const std::string code(kLanguages[static_cast<size_t>(index)].code);
  return {
      {"APP_LANGUAGE", code},
      {"APP_GREETING", code + " hello %1"},
      {"APP_PAIR", code + " %1 and %2"},
      {"INGAME_CITIES0", code + " no cities"},
      {"INGAME_CITIES1", code + " over 1 million"},
      {"INGAME_CITIES2", code + " over 500 000"},
  };
}

// Languages whose index is in skip get no file, which lets a test run with some missing. The
// assertions only end this function, so a caller that must stop on a failure has to check for it.
void WriteLanguageFiles(const std::filesystem::path& directory, const std::set<int>& skip,
                        std::string_view key, std::string_view iv) {
  std::filesystem::create_directories(directory / "loka");
  for (const Language& language : kLanguages) {
    if (skip.contains(language.index)) continue;
    const auto file = EncryptedTable::Write(SmallLanguageTable(language.index), key, iv);
    ASSERT_TRUE(file.Ok()) << file.error;
    // Joined as strings because the path operator would drop the directory if language.path begins
    // with a slash.
    std::ofstream out(directory.string() + std::string(language.path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.value.data()),
              static_cast<std::streamsize>(file.value.size()));
    ASSERT_TRUE(out.good());
  }
}

LokaTestScene::LokaTestScene(RuntimePlatform platform)
    : streamingAssets_(temp_.path() / "StreamingAssets"),
      previousEnvironment_(Environment::Current()),
      environment_(Environment::LinuxDesktop([](std::string_view) { return std::nullopt; })) {
  std::filesystem::create_directories(streamingAssets_);
  environment_.SetPlatform(platform);
  environment_.SetDataPath((temp_.path() / "data").string());
  environment_.SetPersistentDataPath((temp_.path() / "data").string());
  environment_.SetStreamingAssetsPath(streamingAssets_.string());
  ApplyEnvironment();
  Clock::Current().Reset();
  BuildSettings& settings = BuildSettings::Global();
  settings.Clear();
  settings.Set("SourceContentDir", KST_SOURCE_CONTENT_DIR);
  settings.Set("BuildContentDir", KST_BUILD_CONTENT_DIR);
  settings.Set("DataDir", environment_.dataPath());
  settings.LoadFile(std::string(KST_SOURCE_CONTENT_DIR) + "/build-settings.json");
  // Set after LoadFile, so the keys in the settings file cannot replace the ones the test files
  // are encrypted with.
  settings.Set("LokaKey1", kLokaKey);
  settings.Set("LokaKey2", kLokaIv);

  // The tree stays detached until its components and ado_->gc are in place, so nothing in it
  // starts with half of the setup.
  auto root = Node::CreateDetached("Root");
  Node* adoNode = root->Adopt(Node::CreateDetached("ADO"));
  ado_ = adoNode->AddComponent<ApplicationData>();
  ado_->SetEnabled(false);
  gc_ = adoNode->AddComponent<GUIControl>();
  loader_ = adoNode->AddComponent<Localization>();
  ado_->gc = gc_;
  Node* persistent = Node::Place(std::move(root));
  engine_.MakePersistent(persistent);
  labels_ = Node::Create("Labels");
  engine_.AddFrameHook(Engine::HookPhase::BeginFrame, [] { WebClient::Current().Poll(); });
  // Last step, so that messages from the setup do not show up in a test's check of the error
  // lines.
  Log::Clear();
}

// Environment, clock and build settings are shared by the whole process, so whatever stayed here
// would reach the next test. Only the environment returns to its earlier value; the settings end
// up empty.
LokaTestScene::~LokaTestScene() {
  Environment::SetCurrent(previousEnvironment_);
  Clock::Current().Reset();
  BuildSettings::Global().Clear();
}

// Fills the tables without telling the labels: one that has already applied the current language
// keeps its text until the language changes.
void LokaTestScene::FillTables() {
  for (const Language& language : kLanguages)
    ado_->LokaHT[static_cast<size_t>(language.index)] = SmallLanguageTable(language.index);
}

// The id and the active state are set while the node is detached, because placing an active node
// wakes its components at once. The scene tree owns the node; the caller gets a plain pointer.
Node* LokaTestScene::AddLabel(const std::string& name, const std::string& stringId, bool active) {
  auto label = Node::CreateDetached(name);
  label->SetActive(active);
  label->AddComponent<Text>();
  label->AddComponent<LokaID>()->StringID = stringId;
  return Node::Place(std::move(label), labels_);
}

// The node must have a Text, as nodes from AddLabel and their copies do; the result is not checked
// for null.
Text& LokaTestScene::TextOf(Node* label) {
  return *label->GetComponent<Text>();
}

LokaID& LokaTestScene::LokaOf(Node* label) {
  return *label->GetComponent<LokaID>();
}

// Every frame gets the same time step of 0.033, so results do not depend on how fast the test
// runs.
void LokaTestScene::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_.Step(0.033f);
}

}  // namespace kst::test
