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
  scene.Load();
  scene.Step();
  ado_ = ApplicationData::GetADO();
  ASSERT_NE(ado_, nullptr);
  ASSERT_TRUE(ado_->startUpDone());
  gc_ = ado_->gc.get();
  ASSERT_NE(gc_, nullptr);
  ASSERT_EQ(Errors(), std::vector<std::string>{});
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
