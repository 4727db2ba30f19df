#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputScript.h"

namespace kst {

// The command line of the program:
//   kestrane [--headless] [--frames N] [--step-ms MS] [--command Name@frame]…
//            [--input EVENT@frames]… [--set Key=Value]… [--data-dir DIR] [--dump FILE]
//            [--screenshot FILE] [--size WxH]
//   kestrane --help | --version
// Parse checks everything (numbers, frame ranges, the syntax of input actions) and says what is
// wrong, so that the program can stop with status 2 before it starts anything.
class CommandLine {
 public:
  enum class Action { Run, Help, Version };

  struct TimedCommand {
    std::string name;
    long frame = 0;
  };

  // False when the arguments are bad; error() then says why.
  bool Parse(int argc, const char* const* argv);
  bool Parse(const std::vector<std::string>& args);
  const std::string& error() const { return error_; }
  static std::string Usage();

  // Frames to run headless: --frames; with --headless and without it, up to the last scripted
  // frame; when the window can't open, a few seconds' worth at the frame step. A window run
  // without --frames goes on until the window is closed.
  long RunFrames() const;
  // The last frame of a scripted command or input action (0 without any).
  long LastScriptedFrame() const;
  static constexpr double kWindowlessSeconds = 3.0;

  Action action = Action::Run;
  bool headless = false;
  long frames = 0;  // 0: not given
  float stepMs = 33;
  std::vector<TimedCommand> commands;
  // The --input actions (see InputScript for their syntax), and their texts in order.
  InputScript input;
  std::vector<std::string> inputTexts;
  std::vector<std::string> settings;  // "Key=Value", in order
  std::string dataDir;
  std::string dumpFile;
  // The picture of the last frame goes to this PNG file (empty: none).
  std::string screenshotFile;
  // The size of the headless frame and of the window when it opens; 0 × 0: not given.
  int width = 0;
  int height = 0;
  static constexpr int kMaxSize = 8192;

 private:
  using Handler = bool (CommandLine::*)(std::string_view value);
  struct Option {
    std::string_view name;
    bool takesValue;
    Handler handler;
  };
  static const Option* FindOption(std::string_view name);

  bool OnHeadless(std::string_view);
  bool OnHelp(std::string_view);
  bool OnVersion(std::string_view);
  bool OnFrames(std::string_view value);
  bool OnStepMs(std::string_view value);
  bool OnCommand(std::string_view value);
  bool OnInput(std::string_view value);
  bool OnSet(std::string_view value);
  bool OnDataDir(std::string_view value);
  bool OnDump(std::string_view value);
  bool OnScreenshot(std::string_view value);
  bool OnSize(std::string_view value);
  bool CheckFrames();
  bool Fail(std::string message);

  static const Option kOptions[];
  std::string error_;
};

}  // namespace kst
