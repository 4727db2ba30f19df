// The localisation in the real main scene: the built language files load at start-up, the
// labels show their texts, the language panel stores its choice, and the headless program shows
// no bracketed id.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/AppVersion.h"
#include "core/ApplicationData.h"
#include "localization/Languages.h"
#include "localization/LokaID.h"
#include "platform/core/Log.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Text.h"
#include "support/MainScene.h"
#include "support/ProcessRun.h"
#include "support/TempDir.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

constexpr int kFrench = 3;

std::string BuiltStreamingAssets() {
  return std::string(KST_BUILD_CONTENT_DIR) + "/StreamingAssets";
}

// The authored source of a language, id → text.
nlohmann::json SourceTexts(const std::string& code) {
  // A missing file leaves the stream empty, so parse throws and the test fails there instead of
  // comparing against empty texts.
  std::ifstream in(fs::path(KST_SOURCE_CONTENT_DIR) / "localization" / (code + ".json"));
  return nlohmann::json::parse(in);
}

// Expected text for a label with one value: "v %1" with "2.0" gives "v 2.0", and each further "%1"
// is replaced too. The search resumes where the value was inserted, so the value must not contain
// "%1" itself.
std::string Filled(std::string text, const std::string& value) {
  for (size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at))
    text.replace(at, 2, value);
  return text;
}

// The main scene with the language files that the build wrote.
class LocalizedMainScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path has to be set before Load, because the language files are read from it during
    // start-up.
    scene_.environment().SetStreamingAssetsPath(BuiltStreamingAssets());
    scene_.Load();
    scene_.Step();
    ado_ = ApplicationData::GetADO();
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests use ado_
    // without a null check of their own.
    ASSERT_NE(ado_, nullptr);
  }
  MainScene scene_;
  ApplicationData* ado_ = nullptr;
};

TEST_F(LocalizedMainScene, StartUpLoadsTheSixBuiltFilesAndSelectsEnglish) {
  for (const Language& language : kLanguages) {
    // Tables are stored by the language's own index, not by its position in the loop.
    const auto& slot = ado_->LokaHT[static_cast<size_t>(language.index)];
    ASSERT_TRUE(slot.has_value()) << language.code;
    // A lower bound, not an exact count: new texts may be added freely, while a truncated or
    // nearly empty table still fails.
    EXPECT_GT(slot->size(), 200u) << language.code;
  }
  EXPECT_EQ(ado_->language, 1);
  EXPECT_EQ(ado_->SelectedLanguage, "EN");
  const auto english = SourceTexts("en");
  EXPECT_EQ(ado_->Loka("APP_CANT_DOWNLOAD"), english["APP_CANT_DOWNLOAD"].get<std::string>());
  EXPECT_EQ(Log::ErrorLines(), std::vector<std::string>{});
}

TEST_F(LocalizedMainScene, TheTitleShowsTheVersionInTheCurrentLanguage) {
  Node* title = ado_->gc->UI_AppVersionTitle.get();
  ASSERT_NE(title, nullptr);
  // The reference stays bound to the component, so the check after SetLanguage reads the label's
  // new text through the same variable.
  const Text& text = *title->GetComponent<Text>();
  EXPECT_EQ(title->GetComponent<LokaID>()->var1, AppVersion());
  EXPECT_EQ(text.text, Filled(SourceTexts("en")["APP_TITLE_VERSION"], AppVersion()));
  // Needed beside the equality check: if the source text had no "%1", both sides would match there
  // without any version in them.
  EXPECT_NE(text.text.find(AppVersion()), std::string::npos);
  // No frame is stepped after this call, so SetLanguage has to refresh active labels itself, var1
  // included.
  ado_->SetLanguage("PT");
  EXPECT_EQ(text.text, Filled(SourceTexts("pt")["APP_TITLE_VERSION"], AppVersion()));
}

// The cases share one scene and one settings file and depend on their order. Closed with "DE"
// moves the index from Italian 5 to German 0 but leaves 5 in the file; open with "XX" then
// recognises no language, keeps index 0 and writes it, which proves that the closed call did
// change the language.
TEST_F(LocalizedMainScene, SetLanguageWritesTheSettingsOnlyFromTheOpenLanguagePanel) {
  Node* panel = ado_->gc->PanelLanguageSelection.get();
  ASSERT_NE(panel, nullptr);
  struct Case {
    bool panelOpen;
    const char* code;
    bool written;
    const char* line;
  };
  const Case cases[] = {
      {false, "FR", false, nullptr},
      {true, "IT", true, "SelectedLanguage=5"},
      {false, "DE", false, nullptr},             // the file keeps Italian
      {true, "XX", true, "SelectedLanguage=0"},  // the index stays German
      {true, "ES", true, "SelectedLanguage=2"},
  };
  // Content after the last expected write. It starts empty, so the first closed case also requires
  // that nothing has been written since start-up.
  std::string expectedFile;
  for (const Case& c : cases) {
    // Set for each case because SetLanguage leaves the panel closed, as the check after it
    // requires.
    panel->SetActive(c.panelOpen);
    ado_->SetLanguage(c.code);
    EXPECT_FALSE(panel->activeSelf()) << c.code;
    if (c.written) {
      const std::string file = scene_.ReadSettings();
      EXPECT_NE(file.find(c.line), std::string::npos) << c.code << ": " << file;
      expectedFile = file;
    } else {
      EXPECT_EQ(scene_.ReadSettings(), expectedFile) << c.code;
    }
  }
  EXPECT_EQ(Log::ErrorLines(), std::vector<std::string>{});
}

TEST_F(LocalizedMainScene, TheCityDropDownFollowsTheLanguage) {
  Dropdown* cities = ado_->gc->CityDisplay.get();
  ASSERT_NE(cities, nullptr);
  // Ten options pair with the ids INGAME_CITIES0 to INGAME_CITIES9. The loop below builds the id
  // from the option's position, so reordering the options breaks the match.
  ASSERT_EQ(cities->options.size(), 10u);
  // The options are compared without a frame in between, so they must be rewritten within this
  // call.
  ado_->SetLanguage("FR");
  const auto french = SourceTexts("fr");
  for (size_t i = 0; i < cities->options.size(); ++i)
    EXPECT_EQ(cities->options[i].text,
              french["INGAME_CITIES" + std::to_string(i)].get<std::string>())
        << i;
  EXPECT_EQ(ado_->language, kFrench);
}

// A bracketed id ("[APP_TITLE_VERSION]") or a fallback mark ("[FR]") on screen means a missing
// text.
const std::regex kBracketedId(R"(\[[A-Z][A-Z0-9_]*\])");

// Runs the built program as its own process, with a data directory in a temporary folder, so
// settings from earlier runs cannot change the language. After five frames it dumps its nodes as
// JSON, and the test judges the labels from that dump alone.
TEST(LocalizedProgram, NoVisibleLabelShowsABracketedIdAfterStartUp) {
  TempDir dir;
  const ProcessRun run =
      ProcessRun::Of(KST_KESTRANE_EXE,
                     {"--headless", "--frames", "5", "--data-dir", (dir.path() / "data").string(),
                      "--dump", (dir.path() / "dump.json").string()},
                     dir.path());
  // Checked before the dump is opened: after a failed run the file may not exist, and the error
  // output explains more than a parse error.
  ASSERT_EQ(run.status, 0) << run.err;
  std::ifstream in(dir.path() / "dump.json");
  const auto dump = nlohmann::json::parse(in);
  int visibleLabels = 0;
  bool titleSeen = false;
  for (const auto& node : dump["nodes"]) {
    // Inactive nodes are skipped because their labels are not filled until they become active, so
    // their text says nothing about missing translations.
    if (!node["activeInHierarchy"].get<bool>()) continue;
    for (const auto& component : node["components"]) {
      if (component["type"] != "Text" || !component["enabled"].get<bool>()) continue;
      const std::string text = component["fields"]["text"];
      ++visibleLabels;
      EXPECT_FALSE(std::regex_search(text, kBracketedId)) << node["path"] << ": " << text;
      if (node["name"] == "UI_AppVersionTitle") {
        titleSeen = true;
        EXPECT_NE(text.find(AppVersion()), std::string::npos) << text;
      }
    }
  }
  // Together with the count below, this keeps the test from passing on an empty dump, where the
  // loop would check no label at all.
  EXPECT_TRUE(titleSeen);
  EXPECT_GT(visibleLabels, 1);
  EXPECT_EQ(dump["errorLog"], nlohmann::json::array()) << dump["errorLog"].dump(1);
}

}  // namespace
}  // namespace kst::test
