#pragma once

#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "platform/input/InputSource.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiInputRouter.h"

namespace kst {

class FileAnalyticsSink;
class FolderShareSheet;
class XdgOpenBrowser;

// One run of the program, with or without a window: the environment (data directory from
// --data-dir, the shipped content, the screen), the settings of the build, the device services
// (analytics file, system browser), the component types,
// the engine with the main scene, and the frame hook that starts every frame: the scripted input
// of the frame and whatever the window reported go through the interface widgets to the input
// source, its snapshot becomes the frame's input state, and the frame's scripted commands go out.
class ProgramSession {
 public:
  struct Paths {
    std::string sourceContentDir;  // the authored content (content/)
    std::string buildContentDir;   // content written by the build
  };
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  ProgramSession(const CommandLine& commandLine, const Paths& paths, int width, int height);
  ~ProgramSession();
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;

  Engine& engine() { return *engine_; }
  UiInputRouter& input() { return router_; }
  // The screen's size in pixels: for cameras and canvases, and the environment's screen (whose
  // orientation follows the aspect).
  void SetScreenSize(int width, int height);
  // Writes the dump when --dump asked for one; false when it can't be written.
  bool WriteDump();
  size_t CountNodes() const;

 private:
  void SetUpEnvironment(int width, int height);
  void LoadSettings();

  const CommandLine& commandLine_;
  Paths paths_;
  // The device services: analytics events go to the file the settings name, pages to the
  // system browser, shared pictures to the file manager.
  std::unique_ptr<FileAnalyticsSink> analytics_;
  std::unique_ptr<XdgOpenBrowser> browser_;
  std::unique_ptr<FolderShareSheet> shareSheet_;
  InputSource source_;
  UiInputRouter router_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace kst
