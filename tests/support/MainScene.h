#pragma once

#include <string>

#include "platform/input/InputSource.h"
#include "platform/math/EngineMath.h"

#include "platform/env/Environment.h"
#include "platform/scene/Engine.h"
#include "support/TempDir.h"

namespace kst::test {

// The real main scene in the headless engine, as the program runs it: a Linux desktop
// environment whose data directory is a fresh temporary directory, the build settings' defaults,
// every component type registered, a 1280 × 720 screen, and input that the test feeds (taken at
// the start of each frame, as the program does).
class MainScene {
 public:
  MainScene();
  ~MainScene();
  MainScene(const MainScene&) = delete;

  // Loads the main scene; call after preparing the environment and the data directory.
  void Load();
  // Steps `frames` frames of 33 ms.
  void Step(int frames = 1);
  // Writes `text` as the data directory's settings file.
  void WriteSettings(const std::string& text) const;
  std::string ReadSettings() const;
  std::string settingsPath() const { return dataDir_ + "/settings.text"; }
  // The pointer stands at a screen point from the next frame on.
  void PointAt(const Vec2& screenPoint) { input_.Apply(PointerPlaced{screenPoint}); }

  Environment& environment() { return environment_; }
  const std::string& dataDir() const { return dataDir_; }
  Engine& engine() { return engine_; }

 private:
  TempDir temp_;
  std::string dataDir_;
  Environment environment_;
  Environment previousEnvironment_;
  Engine engine_;
  InputSource input_;
};

}  // namespace kst::test
