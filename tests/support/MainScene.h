#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/input/InputSource.h"
#include "platform/math/EngineMath.h"
#include "platform/ui/UiInputRouter.h"

#include "platform/env/Environment.h"
#include "platform/scene/Engine.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"

namespace kst::test {

// The real main scene in the headless engine, as the program runs it: a Linux desktop
// environment whose data directory is a fresh temporary directory, the build settings' defaults
// (but the globe's places from the small stand-in table unless UseWorldPlaces() is called),
// every component type registered, a 1280 × 720 screen, input that the test feeds and web
// requests advancing (both at the start of each frame, as the program does), and the bundle
// manager's process-wide state fresh.
class MainScene {
 public:
  MainScene();
  ~MainScene();
  MainScene(const MainScene&) = delete;

  // Loads the main scene; call after preparing the environment and the data directory.
  void Load();
  // Steps `frames` frames of 33 ms.
  void Step(int frames = 1);
  // Steps until start-up has run both phases (phase 2 waits for the content-server probe and the
  // bundle manifest, a few frames with the build's content folder) and the disaster feed it
  // starts has been read (waiting for the network); false when it never ends.
  bool StartUp(int maxFrames = 100);
  // The globe carries the world's places that the content build wrote (7,500 labels) instead of
  // the few places of the stand-in table that every other main scene has. Call before Load().
  void UseWorldPlaces();
  // Points the bundle folder (build setting ContentBaseUrl) at a folder of the temporary
  // directory whose manifest, for the environment's platform, lists no bundle: start-up loads it
  // as usual, and every later bundle load fails as a missing download. For tests that hand
  // bundle contents over themselves. Call before Load().
  void ServeNoBundles();
  // Serves a content folder over HTTP on 127.0.0.1 and points the build settings at it: the
  // probe page with its marker text, and the bundles that the source description builds into the
  // bundle folder of the environment's platform. Call before Load(). The server lives as long as
  // the scene; null (with the error) when the bundles do not build.
  TestHttpServer* ServeBundles(const std::filesystem::path& description, std::string& error);
  // Serves the build's content folder (scripts/content.sh) over HTTP on 127.0.0.1 and points the
  // build settings at it, so that a test can hold back single bundles. Call before Load(). The
  // server lives as long as the scene.
  TestHttpServer& ServeBuiltContent();
  // Steps frames, waiting for the network between them, until condition() holds; false when it
  // never does (the limit only keeps a broken test from hanging).
  bool RunUntil(const std::function<bool()>& condition);
  // Loads the main scene and runs it until start-up has run both phases, waiting for the network
  // between frames (for a server of ServeBundles).
  bool LoadAndStartUp();
  // Writes `text` as the data directory's settings file.
  void WriteSettings(const std::string& text) const;
  std::string ReadSettings() const;
  std::string settingsPath() const { return dataDir_ + "/settings.text"; }
  // The pointer stands at a screen point from the next frame on.
  void PointAt(const Vec2& screenPoint) { input_.Apply(PointerPlaced{screenPoint}); }
  // An input event for the next frame, through the interface input router as the window's
  // events go (a press on a widget reaches the widget, the rest the cameras).
  void Queue(const InputEvent& event) { router_.Queue(event); }
  // The router the events go through (typed text, the clipboard of Ctrl+V).
  UiInputRouter& router() { return router_; }

  Environment& environment() { return environment_; }
  const std::string& dataDir() const { return dataDir_; }
  Engine& engine() { return engine_; }

 private:
  TempDir temp_;
  std::string dataDir_;
  std::string worldPlacesFile_;
  Environment environment_;
  Environment previousEnvironment_;
  // Stops after the engine, and with it every download in flight, has gone.
  std::unique_ptr<TestHttpServer> server_;
  Engine engine_;
  InputSource input_;
  UiInputRouter router_{input_};
};

}  // namespace kst::test
