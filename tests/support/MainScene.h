#pragma once

#include <string>

#include "platform/env/Environment.h"
#include "platform/scene/Engine.h"
#include "support/TempDir.h"

namespace kst::test {

// The real main scene in the headless engine, as the program runs it: a Linux desktop
// environment whose data directory is a fresh temporary directory, the build settings' defaults,
// every component type registered, and the main scene loaded (not yet stepped).
class MainScene {
 public:
  MainScene();
  ~MainScene();
  MainScene(const MainScene&) = delete;

  // Loads the main scene; call after preparing the environment and the data directory.
  void Load();
  // Steps `frames` frames of 33 ms.
  void Step(int frames = 1);

  Environment& environment() { return environment_; }
  const std::string& dataDir() const { return dataDir_; }
  Engine& engine() { return engine_; }

 private:
  TempDir temp_;
  std::string dataDir_;
  Environment environment_;
  Environment previousEnvironment_;
  Engine engine_;
};

}  // namespace kst::test
