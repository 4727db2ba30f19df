#include "app/HeadlessRunner.h"

#include <cstdlib>

#include <fmt/format.h>

#include "core/AllTypes.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scenefile/SceneFileLoader.h"
#include "platform/scenefile/StateDump.h"
#include "platform/ui/CommandSink.h"

namespace kst {
namespace {

constexpr const char* kMainScene = "main";

size_t CountNodes(const Node& node) {
  size_t n = 1;
  for (auto& child : node.children()) n += CountNodes(*child);
  return n;
}

}  // namespace

HeadlessRunner::HeadlessRunner(const CommandLine& commandLine, Paths paths)
    : commandLine_(commandLine), paths_(std::move(paths)) {}

std::string HeadlessRunner::DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/kestrane";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/kestrane";
  return "kestrane-data";
}

void HeadlessRunner::LoadSettings() {
  BuildSettings& settings = BuildSettings::Global();
  settings.Set("SourceContentDir", paths_.sourceContentDir);
  settings.Set("BuildContentDir", paths_.buildContentDir);
  settings.Set("DataDir", commandLine_.dataDir.empty() ? DefaultDataDir() : commandLine_.dataDir);
  settings.LoadFile(paths_.sourceContentDir + "/build-settings.json");
  for (const std::string& assignment : commandLine_.settings) settings.ApplyOverride(assignment);
}

int HeadlessRunner::Run(long frames) {
  LoadSettings();
  RegisterAllTypes();

  Engine engine;
  // Commands go out at the start of their frame, before any component's routine runs.
  engine.AddFrameHook(Engine::HookPhase::BeginFrame, [&] {
    for (const auto& c : commandLine_.commands)
      if (c.frame == engine.frameCount()) CommandSink::SendToCurrent(c.name);
  });
  SceneFileLoader::RegisterScene(kMainScene, paths_.sourceContentDir + "/scenes/main.json");
  engine.LoadScene(kMainScene);

  const float step = commandLine_.stepMs / 1000.0f;
  for (long i = 0; i < frames; ++i) engine.Step(step);

  int status = 0;
  if (!commandLine_.dumpFile.empty() && !StateDump::WriteFile(engine, commandLine_.dumpFile))
    status = 1;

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
