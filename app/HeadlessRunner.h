#pragma once

#include <cstddef>
#include <string>

#include "app/CommandLine.h"

namespace kst {

// Runs the program without a window: sets up the environment (data directory from --data-dir),
// reads the settings of the build, loads the main scene, steps the frames at the fixed step, feeds
// the scripted input and sends the scripted commands at their frames, and writes the state dump.
class HeadlessRunner {
 public:
  struct Paths {
    std::string sourceContentDir;  // the authored content (content/)
    std::string buildContentDir;   // content written by the build
  };
  struct Summary {
    long frames = 0;
    double time = 0;
    size_t nodes = 0;
    size_t logLines = 0;
    size_t errorLines = 0;
  };

  HeadlessRunner(const CommandLine& commandLine, Paths paths);

  // Runs `frames` frames; returns the exit status (0, or 1 when the dump can't be written).
  int Run(long frames);
  const Summary& summary() const { return summary_; }
  static std::string FormatSummary(const Summary& summary);

 private:
  void SetUpEnvironment();
  void LoadSettings();

  const CommandLine& commandLine_;
  Paths paths_;
  Summary summary_;
};

}  // namespace kst
