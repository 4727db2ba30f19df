#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kst {

// The command line of the program:
//   kestrane [--headless] [--frames N] [--step-ms MS] [--command Name@frame]…
//            [--input EVENT@frames]… [--set Key=Value]… [--data-dir DIR] [--dump FILE]
//   kestrane --help | --version
// Parse checks everything (numbers, frame ranges, event syntax) and says what is wrong, so that
// the program can stop with status 2 before it starts anything.
class CommandLine {
 public:
  enum class Action { Run, Help, Version };

  struct TimedCommand {
    std::string name;
    long frame = 0;
  };

  // A scripted input event, as given to --input (the text is kept for messages):
  //   drag:X1,Y1:X2,Y2@A-B   pointer pressed at the first point, moved, released at the second
  //   key:NAME@A-B           key held from frame A to frame B
  //   scroll:AMOUNT@A        scroll wheel
  //   tap:X,Y@A              touch (or click) at a point
  // A frame range "A-B" may be a single frame "A".
  struct InputEvent {
    enum class Kind { Drag, Key, Scroll, Tap };
    Kind kind = Kind::Tap;
    std::string text;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // points, in screen pixels
    std::string key;
    float amount = 0;
    long firstFrame = 0, lastFrame = 0;
  };

  // False when the arguments are bad; error() then says why.
  bool Parse(int argc, const char* const* argv);
  bool Parse(const std::vector<std::string>& args);
  const std::string& error() const { return error_; }
  static std::string Usage();

  // Frames to run: --frames, or (without --headless, until the window arrives) a few seconds'
  // worth at the frame step.
  long RunFrames() const;
  static constexpr double kWindowlessSeconds = 3.0;

  Action action = Action::Run;
  bool headless = false;
  long frames = 0;  // 0: not given
  float stepMs = 33;
  std::vector<TimedCommand> commands;
  std::vector<InputEvent> inputs;
  std::vector<std::string> settings;  // "Key=Value", in order
  std::string dataDir;
  std::string dumpFile;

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
  bool CheckFrames();
  bool Fail(std::string message);

  static const Option kOptions[];
  std::string error_;
};

}  // namespace kst
