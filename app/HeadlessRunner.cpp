#include "app/HeadlessRunner.h"

#include <memory>

#include <fmt/format.h>

#include "core/AllTypes.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/device/FileAnalyticsSink.h"
#include "platform/device/XdgOpenBrowser.h"
#include "platform/env/Environment.h"
#include "platform/input/InputSource.h"
#include "platform/input/InputState.h"
#include "platform/scene/Engine.h"
#include "platform/scenefile/SceneFileLoader.h"
#include "platform/scenefile/StateDump.h"
#include "platform/ui/CommandSink.h"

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

size_t CountNodes(const Node& node) {
  size_t n = 1;
  for (auto& child : node.children()) n += CountNodes(*child);
  return n;
}

}  // namespace

HeadlessRunner::HeadlessRunner(const CommandLine& commandLine, Paths paths)
    : commandLine_(commandLine), paths_(std::move(paths)) {}

void HeadlessRunner::SetUpEnvironment() {
  Environment environment = Environment::LinuxDesktop();
  if (!commandLine_.dataDir.empty()) {
    environment.SetDataPath(commandLine_.dataDir);
    environment.SetPersistentDataPath(commandLine_.dataDir);
  }
  // Files the program reads directly (language files, the tile-map catalogue) ship here.
  environment.SetStreamingAssetsPath(paths_.buildContentDir + "/StreamingAssets");
  Environment::SetCurrent(environment);
}

void HeadlessRunner::LoadSettings() {
  BuildSettings& settings = BuildSettings::Global();
  settings.Set("SourceContentDir", paths_.sourceContentDir);
  settings.Set("BuildContentDir", paths_.buildContentDir);
  settings.Set("DataDir", Environment::Current().persistentDataPath());
  settings.LoadFile(paths_.sourceContentDir + "/build-settings.json");
  for (const std::string& assignment : commandLine_.settings) settings.ApplyOverride(assignment);
}

int HeadlessRunner::Run(long frames) {
  SetUpEnvironment();
  LoadSettings();
  RegisterAllTypes();

  // The device services: analytics events go to the file the settings name, pages to the
  // system browser.
  const std::unique_ptr<FileAnalyticsSink> analytics =
      FileAnalyticsSink::FromBuildSettings(BuildSettings::Global());
  AnalyticsSink::SetCurrent(analytics.get());
  XdgOpenBrowser browser(BuildSettings::Global().GetString("BrowserProgram", "xdg-open"));
  Browser::SetCurrent(&browser);

  Engine engine;
  // At the start of each frame: the scripted input of the frame becomes its input snapshot, then
  // the frame's commands go out, before any component's routine runs.
  InputSource input;
  engine.AddFrameHook(Engine::HookPhase::BeginFrame, [&] {
    const long frame = engine.frameCount();
    for (const InputEvent& e : commandLine_.input.EventsForFrame(frame)) input.Apply(e);
    InputState::SetCurrent(input.NextFrame());
    for (const auto& c : commandLine_.commands)
      if (c.frame == frame) CommandSink::Dispatch(c.name);
  });
  StateDump::SetSection("input", nullptr, [] { return DescribeInput(InputState::Current()); });
  SceneFileLoader::RegisterScene(kMainScene, paths_.sourceContentDir + "/scenes/main.json");
  engine.LoadScene(kMainScene);

  const float step = commandLine_.stepMs / 1000.0f;
  for (long i = 0; i < frames; ++i) engine.Step(step);

  int status = 0;
  if (!commandLine_.dumpFile.empty() && !StateDump::WriteFile(engine, commandLine_.dumpFile))
    status = 1;
  StateDump::RemoveSection("input");
  // A script that runs the program expects the pages it opened to be handed over by its end.
  browser.WaitForChildren();
  Browser::SetCurrent(nullptr);
  AnalyticsSink::SetCurrent(nullptr);

  summary_.frames = engine.frameCount();
  summary_.time = engine.time();
  summary_.nodes = 0;
  for (Scene* scene : engine.allScenes())
    for (auto& root : scene->roots()) summary_.nodes += CountNodes(*root);
  summary_.logLines = Log::Lines().size();
  summary_.errorLines = Log::ErrorLines().size();
  return status;
}

std::string HeadlessRunner::FormatSummary(const Summary& s) {
  return fmt::format("{} frames, {:.3f} s, {} nodes, {} log lines, {} errors", s.frames, s.time,
                     s.nodes, s.logLines, s.errorLines);
}

}  // namespace kst
