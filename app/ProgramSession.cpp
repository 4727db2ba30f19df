#include "app/ProgramSession.h"

#include <filesystem>

#include <fmt/format.h>

#include "app/MaterialsDump.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/device/FileAnalyticsSink.h"
#include "platform/device/FolderShareSheet.h"
#include "platform/device/XdgOpenBrowser.h"
#include "platform/env/Environment.h"
#include "platform/input/InputState.h"
#include "platform/net/WebClient.h"
#include "platform/render/Screen.h"
#include "platform/scenefile/SceneFileLoader.h"
#include "platform/scenefile/StateDump.h"
#include "platform/ui/CommandSink.h"
#include "program/ProgramTables.h"

namespace kst {
namespace {

constexpr const char* kMainScene = "main";

// The input snapshot of the frame, as the "input" section of the dump shows it.
nlohmann::ordered_json DescribeInput(const InputState& state) {
  nlohmann::ordered_json keys = nlohmann::ordered_json::array();
  for (size_t k = 0; k < kKeyCount; ++k)
    if (state.GetKey(static_cast<Key>(k))) keys.push_back(KeyName(static_cast<Key>(k)));
  nlohmann::ordered_json buttons = nlohmann::ordered_json::array();
  for (int b = 0; b < InputState::kMouseButtonCount; ++b)
    buttons.push_back(state.GetMouseButton(b));
  nlohmann::ordered_json touches = nlohmann::ordered_json::array();
  for (const Touch& t : state.touches())
    touches.push_back({{"fingerId", t.fingerId}, {"position", {t.position.x, t.position.y}}});
  const glm::vec2 pointer = state.mousePosition();
  return {{"mousePosition", {pointer.x, pointer.y}},
          {"mouseButtons", std::move(buttons)},
          {"scrollWheel", state.GetAxis("Mouse ScrollWheel")},
          {"keysHeld", std::move(keys)},
          {"touches", std::move(touches)}};
}

size_t CountBelow(const Node& node) {
  size_t n = 1;
  for (auto& child : node.children()) n += CountBelow(*child);
  return n;
}

}  // namespace

ProgramSession::ProgramSession(const CommandLine& commandLine, const Paths& paths, int width,
                               int height)
    : commandLine_(commandLine), paths_(paths), router_(source_) {
  SetUpEnvironment(width, height);
  LoadSettings();
  analytics_ = FileAnalyticsSink::FromBuildSettings(BuildSettings::Global());
  AnalyticsSink::SetCurrent(analytics_.get());
  browser_ = std::make_unique<XdgOpenBrowser>(XdgOpenBrowser::DesktopOpeners(
      BuildSettings::Global().GetString("BrowserProgram", "xdg-open")));
  Browser::SetCurrent(browser_.get());
  shareSheet_ = std::make_unique<FolderShareSheet>(
      BuildSettings::Global().GetString("FolderOpenerProgram", "xdg-open"));
  ShareSheet::SetCurrent(shareSheet_.get());
  SetUpProgramTables();
  engine_ = std::make_unique<Engine>();
  engine_->AddFrameHook(Engine::HookPhase::BeginFrame, [this] {
    const long frame = engine_->frameCount();
    for (const InputEvent& e : commandLine_.input.EventsForFrame(frame)) router_.Queue(e);
    if (std::string typed = commandLine_.input.TextForFrame(frame); !typed.empty())
      router_.QueueText(std::move(typed));
    router_.Deliver();
    InputState::SetCurrent(source_.NextFrame());
    for (const auto& c : commandLine_.commands)
      if (c.frame == frame) CommandSink::Dispatch(c.name);
  });
  // Then web requests advance, so that downloads finished since the last frame are seen in it.
  engine_->AddFrameHook(Engine::HookPhase::BeginFrame, [] { WebClient::Current().Poll(); });
  StateDump::SetSection("input", nullptr, [] { return DescribeInput(InputState::Current()); });
  StateDump::SetSection("materials", nullptr, [this] { return DescribeMaterials(*engine_); });
  SceneFileLoader::RegisterScene(kMainScene, paths_.sourceContentDir + "/scenes/main.json");
  engine_->LoadScene(kMainScene);
}

ProgramSession::~ProgramSession() {
  StateDump::RemoveSection("input");
  StateDump::RemoveSection("materials");
  engine_.reset();
  // A script that runs the program expects the pages it opened to be handed over by its end,
  // but an opener that does not end must not keep the program from ending.
  constexpr double kOpenerHandOverSeconds = 2;
  browser_->WaitForChildren(kOpenerHandOverSeconds);
  shareSheet_->WaitForChildren(kOpenerHandOverSeconds);
  Browser::SetCurrent(nullptr);
  ShareSheet::SetCurrent(nullptr);
  AnalyticsSink::SetCurrent(nullptr);
}

void ProgramSession::SetUpEnvironment(int width, int height) {
  Environment environment = Environment::LinuxDesktop();
  if (!commandLine_.dataDir.empty()) {
    // Made absolute once here: file addresses and every later path are built from it, and the
    // working directory may change meanwhile.
    std::error_code ec;
    std::filesystem::path dataDir = std::filesystem::absolute(commandLine_.dataDir, ec);
    const std::string absolute = ec ? commandLine_.dataDir : dataDir.lexically_normal().string();
    environment.SetDataPath(absolute);
    environment.SetPersistentDataPath(absolute);
  }
  // Files the program reads directly (language files, the tile-map catalogue) ship here.
  environment.SetStreamingAssetsPath(paths_.buildContentDir + "/StreamingAssets");
  Environment::SetCurrent(environment);
  SetScreenSize(width, height);
}

void ProgramSession::SetScreenSize(int width, int height) {
  Screen::SetSize(width, height);
  Environment environment = Environment::Current();
  environment.SetScreenSize(Screen::width(), Screen::height());
  Environment::SetCurrent(environment);
}

void ProgramSession::LoadSettings() {
  BuildSettings& settings = BuildSettings::Global();
  settings.Set("SourceContentDir", paths_.sourceContentDir);
  settings.Set("BuildContentDir", paths_.buildContentDir);
  settings.Set("DataDir", Environment::Current().persistentDataPath());
  settings.LoadFile(paths_.sourceContentDir + "/build-settings.json");
  for (const std::string& assignment : commandLine_.settings) {
    // A mistyped key would be taken silently and change nothing; it is taken, with a warning
    // that names the keys there are.
    const std::string key = assignment.substr(0, assignment.find('='));
    if (!settings.Has(key)) {
      std::string known;
      for (const auto& [name, value] : settings.values())
        known += (known.empty() ? "" : ", ") + name;
      Log::Error(
          fmt::format("--set {}: no build setting has this name, so nothing reads it; the "
                      "settings are: {}",
                      key, known));
    }
    settings.ApplyOverride(assignment);
  }
}

bool ProgramSession::WriteDump() {
  return commandLine_.dumpFile.empty() || StateDump::WriteFile(*engine_, commandLine_.dumpFile);
}

size_t ProgramSession::CountNodes() const {
  size_t n = 0;
  for (Scene* scene : engine_->allScenes())
    for (auto& root : scene->roots()) n += CountBelow(*root);
  return n;
}

}  // namespace kst
