#pragma once

#include <cstddef>
#include <string>

#include "app/CommandLine.h"
#include "app/ProgramSession.h"

namespace kst {

// Runs the program without a window: steps the frames of a ProgramSession at the fixed step and
// writes the state dump. With --screenshot it renders the last frame off-screen through EGL
// (Mesa, no display needed) at --size (default 1280 × 720) and writes it as a PNG file; the
// renderer is there from the first frame, so the logic's own camera renders work too.
class HeadlessRunner {
 public:
  using Paths = ProgramSession::Paths;
  struct Summary {
    long frames = 0;
    double time = 0;
    size_t nodes = 0;
    size_t logLines = 0;
    size_t errorLines = 0;
  };

  HeadlessRunner(const CommandLine& commandLine, Paths paths);

  // Runs `frames` frames; returns the exit status (0, or 1 when the dump or the screenshot
  // can't be made).
  int Run(long frames);
  const Summary& summary() const { return summary_; }
  static std::string FormatSummary(const Summary& summary);
  static Summary Summarise(ProgramSession& session);

 private:
  const CommandLine& commandLine_;
  Paths paths_;
  Summary summary_;
};

}  // namespace kst
