#include "support/MainScene.h"

#include "core/AllTypes.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/net/WebClient.h"
#include "platform/scenefile/SceneFileLoader.h"

namespace kst::test {

MainScene::MainScene()
    : dataDir_((temp_.path() / "data").string()),
      environment_(Environment::LinuxDesktop([](std::string_view) { return std::nullopt; })),
      previousEnvironment_(Environment::Current()) {
  std::filesystem::create_directories(dataDir_);
  environment_.SetDataPath(dataDir_);
  environment_.SetPersistentDataPath(dataDir_);
  environment_.SetStreamingAssetsPath((temp_.path() / "content").string());
  Log::Clear();
  Clock::Current().Reset();
  RegisterAllTypes();
  BuildSettings& settings = BuildSettings::Global();
  settings.Clear();
  settings.Set("SourceContentDir", KST_SOURCE_CONTENT_DIR);
  settings.Set("BuildContentDir", KST_BUILD_CONTENT_DIR);
  settings.Set("DataDir", dataDir_);
  settings.LoadFile(std::string(KST_SOURCE_CONTENT_DIR) + "/build-settings.json");
  // As in the program, web requests advance at the start of every frame.
  engine_.AddFrameHook(Engine::HookPhase::BeginFrame, [] { WebClient::Current().Poll(); });
}

MainScene::~MainScene() {
  Environment::SetCurrent(previousEnvironment_);
  Clock::Current().Reset();
}

void MainScene::Load() {
  Environment::SetCurrent(environment_);
  SceneFileLoader::RegisterScene("main", std::string(KST_SOURCE_CONTENT_DIR) + "/scenes/main.json");
  engine_.LoadScene("main");
}

void MainScene::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_.Step(0.033f);
}

}  // namespace kst::test
