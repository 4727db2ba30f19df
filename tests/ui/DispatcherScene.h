#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/ApplicationData.h"
#include "platform/device/FileAnalyticsSink.h"
#include "platform/device/RecordingBrowser.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"

namespace kst::test {

// The real main scene, started, with the program's analytics sink writing into the data
// directory and a browser that records the pages it is asked to open. Each test starts with
// neither a settings file nor an analytics file, so that what a command writes shows.
class DispatcherScene : public ::testing::Test {
 protected:
  DispatcherScene();
  ~DispatcherScene() override;

  // Loads the main scene and runs the start-up frame; call after changing the environment.
  void Start();

  GUIControl& gc() const { return *gc_; }
  ApplicationData& ado() const { return *ado_; }
  void Send(std::string_view command) { gc_->GUICommand(command); }
  // A node by its path below the persistent root ("Root/…"), inactive nodes included.
  Node* At(std::string_view path) const;
  bool Shown(std::string_view path) const;

  // The events in the analytics file, and just their names.
  std::vector<nlohmann::json> Events() const;
  std::vector<std::string> EventNames() const;
  bool SettingsWritten() const;
  void ForgetSettingsFile() const;
  const std::vector<std::string>& Opened() const { return browser.opened(); }
  std::vector<std::string> Errors() const;

  MainScene scene;
  RecordingBrowser browser;
  FileAnalyticsSink analytics;

 private:
  GUIControl* gc_ = nullptr;
  ApplicationData* ado_ = nullptr;
};

}  // namespace kst::test
