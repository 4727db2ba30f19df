#pragma once

#include <cstddef>
#include <string>

#include "app/CommandLine.h"

namespace kst {

// Runs the program without a window: reads the settings of the build, loads the main scene,
// steps the frames at the fixed step, sends the scripted commands at their frames, writes the
// state dump and prints a one-line summary.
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

  // The data directory when none is given: $XDG_DATA_HOME/kestrane, else
  // ~/.local/share/kestrane, else ./kestrane-data.
  static std::string DefaultDataDir();

 private:
  void LoadSettings();

  const CommandLine& commandLine_;
  Paths paths_;
  Summary summary_;
};

}  // namespace kst
