#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/ProgramSession.h"

namespace kst {

class GlRenderer;
class SdlWindow;

// Runs the program in a window. Every turn of the loop takes the window's events, runs one
// engine frame on the monotonic clock, draws it when anything visible changed (render on
// demand: otherwise the window keeps its picture and nothing is swapped) and then sleeps until
// the next frame is due by the clock's frame interval (30 per second unless the logic sets
// another rate). The loop ends when the window is closed, when Escape reaches the engine and the
// application agrees (QuitRequest), when the logic asks to quit, or after --frames frames.
class WindowRunner {
 public:
  struct Stats {
    long framesDrawn = 0;
    long framesSkipped = 0;
    double firstPictureSeconds = 0;  // from `launched` to the first picture on the screen
  };

  // `launched`: when the program started, for the time to the first picture.
  WindowRunner(const CommandLine& commandLine, ProgramSession::Paths paths,
               std::chrono::steady_clock::time_point launched);
  ~WindowRunner();

  // Opens the window; false with the reason when there is no display.
  bool Open(std::string* whyNot);
  // Runs until the end; the exit status (1 when the dump or the screenshot can't be written).
  int Run();
  const HeadlessRunner::Summary& summary() const { return summary_; }
  const Stats& stats() const { return stats_; }

 private:
  const CommandLine& commandLine_;
  ProgramSession::Paths paths_;
  std::chrono::steady_clock::time_point launched_;
  std::unique_ptr<SdlWindow> window_;
  HeadlessRunner::Summary summary_;
  Stats stats_;
};

}  // namespace kst
