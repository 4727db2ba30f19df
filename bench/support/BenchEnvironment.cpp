/*
 * Swaps the process-wide environment and settings for ones suited to a benchmark, and puts the
 * former environment back at the end. The constructor makes the temporary directory first, because
 * the data paths and settings point into it, and the destructor removes it last. StartMainScene
 * relies on those settings, so an instance has to be alive while the scene runs.
 */
#include "BenchEnvironment.h"

#include <stdlib.h>

#include <fstream>
#include <string>

#include "core/AssetBundleManager.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/net/WebClient.h"
#include "platform/scene/Engine.h"
#include "platform/scenefile/SceneFileLoader.h"
#include "program/ProgramTables.h"

namespace kst::bench {

namespace fs = std::filesystem;

BenchEnvironment::BenchEnvironment(RuntimePlatform platform, std::string_view settingsFile)
    : previous_(Environment::Current()) {
  // mkdtemp replaces the six X characters in place with a unique suffix, so it needs a writable
  // string.
  std::string pattern = (fs::temp_directory_path() / "kestrane-bench-XXXXXX").string();
  dir_ = ::mkdtemp(pattern.data());
  if (!settingsFile.empty()) std::ofstream(dir_ / "settings.text") << settingsFile;
  // The lookup finds no value for any name, so nothing reaches the environment through it.
  Environment environment =
      Environment::LinuxDesktop([](std::string_view) { return std::nullopt; });
  environment.SetPlatform(platform);
  environment.SetDataPath(dir_.string());
  environment.SetPersistentDataPath(dir_.string());
  environment.SetStreamingAssetsPath(std::string(KST_BUILD_CONTENT_DIR) + "/StreamingAssets");
  Environment::SetCurrent(environment);
  BuildSettings& settings = BuildSettings::Global();
  settings.Set("SourceContentDir", KST_SOURCE_CONTENT_DIR);
  settings.Set("BuildContentDir", KST_BUILD_CONTENT_DIR);
  settings.Set("DataDir", dir_.string());
  // Loaded before the feed address is set below, so the file cannot have the last word on that
  // key.
  settings.LoadFile(std::string(KST_SOURCE_CONTENT_DIR) + "/build-settings.json");
  // Benchmarks never reach the public disaster feed: a feed without items from the test fixtures.
  settings.Set("DisasterFeedBaseUrl",
               "file://" KST_SOURCE_CONTENT_DIR "/../tests/fixtures/feeds/empty");
  SetUpProgramTables();
  Log::SetEcho(false);
  // The bundle manager's state outlives an engine: each benchmark starts with none.
  AssetBundleManager::ResetState();
}

BenchEnvironment::~BenchEnvironment() {
  AssetBundleManager::ResetState();
  Log::Clear();
  Environment::SetCurrent(previous_);
  std::error_code ec;
  // The error code overload reports a failed removal without throwing, since an exception leaving
  // a destructor would end the process.
  fs::remove_all(dir_, ec);
}

void BenchEnvironment::StartMainScene(Engine& engine) {
  // The client is looked up anew in each frame, so one installed later is polled too.
  engine.AddFrameHook(Engine::HookPhase::BeginFrame, [] { WebClient::Current().Poll(); });
  SceneFileLoader::RegisterScene("main", std::string(KST_SOURCE_CONTENT_DIR) + "/scenes/main.json");
  engine.LoadScene("main");
  engine.Step(0.033f);
}

}  // namespace kst::bench
