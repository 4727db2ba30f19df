#include "DispatcherScene.h"

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/scenefile/ScenePath.h"

namespace kst::test {

DispatcherScene::DispatcherScene() : analytics(scene.dataDir() + "/analytics.jsonl", true) {
  Log::SetEcho(false);
  AnalyticsSink::SetCurrent(&analytics);
  Browser::SetCurrent(&browser);
}

DispatcherScene::~DispatcherScene() {
  Browser::SetCurrent(nullptr);
  AnalyticsSink::SetCurrent(nullptr);
  Log::SetEcho(true);
}

void DispatcherScene::Start() {
  // The commands' bundle loads find no bundle (they fail as downloads, after the commands).
  scene.ServeNoBundles();
  scene.Load();
  ASSERT_TRUE(scene.StartUp());
  ado_ = ApplicationData::GetADO();
  ASSERT_NE(ado_, nullptr);
  gc_ = ado_->gc.get();
  ASSERT_NE(gc_, nullptr);
  // The bed holds the desktop's language files and bundle folder only: another platform's
  // start-up logs that it finds none of its own. What the tests check starts after that.
  if (scene.environment().platform() == RuntimePlatform::Linux) {
    ASSERT_EQ(Errors(), std::vector<std::string>{});
  } else {
    Log::Clear();
  }
  ForgetSettingsFile();
  std::filesystem::remove(analytics.path());
  browser.Clear();
}

Node* DispatcherScene::At(std::string_view path) const {
  return ScenePath::FindInScenes(Engine::Get(), path);
}

bool DispatcherScene::Shown(std::string_view path) const {
  const Node* node = At(path);
  EXPECT_NE(node, nullptr) << path;
  return node && node->activeSelf();
}

std::vector<nlohmann::json> DispatcherScene::Events() const {
  std::vector<nlohmann::json> out;
  std::ifstream in(analytics.path());
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

std::vector<std::string> DispatcherScene::EventNames() const {
  std::vector<std::string> out;
  for (const auto& e : Events()) out.push_back(e["name"]);
  return out;
}

bool DispatcherScene::SettingsWritten() const {
  return std::filesystem::exists(scene.settingsPath());
}

void DispatcherScene::ForgetSettingsFile() const {
  std::filesystem::remove(scene.settingsPath());
}

std::vector<std::string> DispatcherScene::Errors() const {
  return Log::ErrorLines();
}

}  // namespace kst::test
