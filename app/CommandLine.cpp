/*
 * Turns the program's arguments into the fields of CommandLine, stopping at the first bad one with
 * a message in error_. Parse walks the arguments from left to right, finds each in a table of
 * options and calls the handler of its row, which checks the value and stores it. CheckFrames runs
 * once all fields are set, because it weighs the scripted commands and inputs against the length
 * of the run. RunFrames and LastScriptedFrame work from the same fields, so they are meaningful
 * only after a successful Parse.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kst {
namespace {

// The whole text is the number: no blanks, signs only where a number may be negative.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // Parsing stops at the first character that doesn't fit, so "30x" yields 30 with ptr on the x;
  // only a ptr at the end means that the whole text was used. By then out is already written, so
  // callers mustn't use it after false.
  if (ec != std::errc() || ptr != text.data() + text.size()) return false;
  // from_chars also reads "inf" and "nan" for floating types. A NaN would slip through range
  // checks such as the one in OnStepMs, since its comparisons are false.
  if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
  return true;
}

// The last frame of an input action that InputScript has taken: "…@F" or "…@F1-F2".
long LastFrameOf(std::string_view action) {
  // For "tap:5,6@7-9" this leaves "7-9", and dropping up to the dash leaves "9". The last '@'
  // counts, so earlier ones may belong to the action's text.
  std::string_view frames = action.substr(action.rfind('@') + 1);
  if (const size_t dash = frames.find('-'); dash != std::string_view::npos)
    frames.remove_prefix(dash + 1);
  long last = 0;
  ParseNumber(frames, last);
  return last;
}

// An '@' is allowed in a name, because OnCommand splits at the last one.
bool ValidCommandName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

// Shared ceiling for --frames, --command and --input, so no scripted frame can lie beyond the
// longest run.
constexpr long kMaxFrames = 100'000'000;
// The message in OnStepMs spells this number out, so change both together.
constexpr float kMaxStepMs = 10'000;

}  // namespace

// Each row holds the exact name, whether a value must follow, and the handler. The order of rows
// doesn't matter, as names are compared whole. A new option also needs its lines in Usage.
constexpr CommandLine::Option CommandLine::kOptions[] = {
    {"--headless", false, &CommandLine::OnHeadless},
    {"--help", false, &CommandLine::OnHelp},
    {"-h", false, &CommandLine::OnHelp},
    {"--version", false, &CommandLine::OnVersion},
    {"--frames", true, &CommandLine::OnFrames},
    {"--step-ms", true, &CommandLine::OnStepMs},
    {"--command", true, &CommandLine::OnCommand},
    {"--input", true, &CommandLine::OnInput},
    {"--set", true, &CommandLine::OnSet},
    {"--data-dir", true, &CommandLine::OnDataDir},
    {"--dump", true, &CommandLine::OnDump},
    {"--screenshot", true, &CommandLine::OnScreenshot},
    {"--size", true, &CommandLine::OnSize},
};

// The defaults quoted here are plain text and must be kept in step with stepMs and with the
// default size in ProgramSession.
std::string CommandLine::Usage() {
  return "Usage:\n"
         "  kestrane [--headless] [--frames N] [--step-ms MS] [--command Name@FRAME]...\n"
         "           [--input ACTION@FRAMES]... [--set Key=Value]... [--data-dir DIR]\n"
         "           [--dump FILE] [--screenshot FILE] [--size WxH]\n"
         "  kestrane --help | --version\n"
         "\n"
         "  --headless          run without a window\n"
         "  --frames N          run N frames, then stop (also closes the window); headless\n"
         "                      without it the run ends with the last scripted frame\n"
         "  --step-ms MS        time of one frame in milliseconds (default 33)\n"
         "  --command Name@F    send the interface command Name at frame F (from 1)\n"
         "  --input ACTION@F    script input at frame F or over frames F-G, for example\n"
         "                        drag:X1,Y1:X2,Y2@F-G  tap:X,Y@F  touch:X1,Y1:X2,Y2@F-G\n"
         "                        pinch:CX,CY:D1:D2@F-G  key:NAME@F-G  scroll:AMOUNT@F-G\n"
         "                        text:TEXT@F-G (typed into the field that has the keyboard)\n"
         "                      (pixels from the bottom-left corner, y up)\n"
         "  --set Key=Value     override a setting of the build (content/build-settings.json)\n"
         "  --data-dir DIR      directory of the settings file, cache and captures\n"
         "  --dump FILE         write the state dump (JSON) when the run ends\n"
         "  --screenshot FILE   write the picture of the last frame as a PNG file\n"
         "                      (headless: rendered off-screen, no display needed)\n"
         "  --size WxH          size of the headless picture and of the window\n"
         "                      (default 1280x720)\n";
}

const CommandLine::Option* CommandLine::FindOption(std::string_view name) {
  for (const Option& o : kOptions)
    if (o.name == name) return &o;
  return nullptr;
}

// Returns false so that a handler can record its message and refuse in one statement.
bool CommandLine::Fail(std::string message) {
  error_ = std::move(message);
  return false;
}

bool CommandLine::Parse(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return Parse(args);
}

// Fields aren't reset first, so use a fresh object for each command line. When an option is
// repeated, single values are overwritten, while commands, inputs and settings add up.
bool CommandLine::Parse(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view value;
    bool inlineValue = false;
    // --name=value is the same as --name value.
    if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      // The value must be taken before arg is cut, as eq + 1 would then lie past its end. The
      // first '=' splits, so "--set=A=B" gives the value "A=B".
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      inlineValue = true;
    }
    const Option* option = FindOption(arg);
    if (!option) return Fail("unknown argument \"" + args[i] + "\"");
    if (option->takesValue && !inlineValue) {
      if (i + 1 >= args.size()) return Fail(std::string(arg) + " needs a value");
      // The next argument is taken whatever it looks like: "--dump --help" names a file "--help".
      // The increment keeps the loop from reading it again as an option.
      value = args[++i];
    } else if (!option->takesValue && inlineValue) {
      return Fail(std::string(arg) + " takes no value");
    }
    if (!(this->*option->handler)(value)) return false;
  }
  // Has to wait until here, since --frames or --headless may come after the commands they affect.
  return CheckFrames();
}

long CommandLine::RunFrames() const {
  if (frames > 0) return frames;
  if (headless) return LastScriptedFrame();
  // At the default step this is 3000 / 33 = 90.9, rounded to 91 frames. With a step of 10000 ms it
  // would round to 0, hence the minimum of 1.
  return std::max(1L, std::lround(kWindowlessSeconds * 1000.0 / stepMs));
}

long CommandLine::LastScriptedFrame() const {
  long last = 0;
  for (const auto& c : commands) last = std::max(last, c.frame);
  for (const auto& text : inputTexts) last = std::max(last, LastFrameOf(text));
  return last;
}

// Commands and events after the last frame would silently never happen. A window run without
// --frames has no last frame.
bool CommandLine::CheckFrames() {
  if (action != Action::Run) return true;
  // Without this a headless run would have zero frames.
  if (headless && frames == 0 && LastScriptedFrame() == 0)
    return Fail("--headless needs --frames N (or a scripted command or input to run up to)");
  if (!headless && frames == 0) return true;
  // With --frames 10, a command at frame 12 is refused. When headless without --frames, last is
  // the latest scripted frame itself, so nothing can exceed it.
  const long last = RunFrames();
  const std::string ends = ": the run ends after " + std::to_string(last) + " frames";
  for (const auto& c : commands)
    if (c.frame > last) return Fail("--command " + c.name + "@" + std::to_string(c.frame) + ends);
  for (const auto& text : inputTexts)
    if (LastFrameOf(text) > last) return Fail("--input " + text + ends);
  return true;
}

bool CommandLine::OnHeadless(std::string_view) {
  headless = true;
  return true;
}

bool CommandLine::OnHelp(std::string_view) {
  action = Action::Help;
  return true;
}

bool CommandLine::OnVersion(std::string_view) {
  // Help wins over version in whichever order the two are given.
  if (action != Action::Help) action = Action::Version;
  return true;
}

bool CommandLine::OnFrames(std::string_view value) {
  // Zero is refused because frames == 0 stands for "not given".
  if (!ParseNumber(value, frames) || frames < 1 || frames > kMaxFrames)
    return Fail("--frames \"" + std::string(value) + "\": expected a whole number from 1 to " +
                std::to_string(kMaxFrames));
  return true;
}

bool CommandLine::OnStepMs(std::string_view value) {
  if (!ParseNumber(value, stepMs) || stepMs <= 0 || stepMs > kMaxStepMs)
    return Fail("--step-ms \"" + std::string(value) +
                "\": expected a number of milliseconds above 0 and at most 10000");
  return true;
}

bool CommandLine::OnCommand(std::string_view value) {
  const size_t at = value.rfind('@');
  TimedCommand c;
  if (at != std::string_view::npos) c.name = std::string(value.substr(0, at));
  // The test for a missing '@' comes before at + 1 is used. "a@b@3" gives the name "a@b" and frame
  // 3.
  if (at == std::string_view::npos || !ValidCommandName(c.name) ||
      !ParseNumber(value.substr(at + 1), c.frame) || c.frame < 1 || c.frame > kMaxFrames)
    return Fail("--command \"" + std::string(value) +
                "\": expected Name@FRAME, with a frame from 1 to " + std::to_string(kMaxFrames));
  commands.push_back(std::move(c));
  return true;
}

bool CommandLine::OnInput(std::string_view value) {
  // An empty string from Add means that the action was accepted.
  const std::string problem = input.Add(value);
  if (!problem.empty()) return Fail("--input: " + problem);
  // A run lasts at most kMaxFrames frames, as with --frames.
  if (LastFrameOf(value) > kMaxFrames)
    return Fail("--input \"" + std::string(value) + "\": frames from 1 to " +
                std::to_string(kMaxFrames));
  inputTexts.emplace_back(value);
  return true;
}

bool CommandLine::OnSet(std::string_view value) {
  // Splitting at the first '=' lets a value contain more of them. "Key=" passes with an empty
  // value, "=x" doesn't.
  const size_t eq = value.find('=');
  if (eq == std::string_view::npos || eq == 0)
    return Fail("--set \"" + std::string(value) + "\": expected Key=Value");
  settings.emplace_back(value);
  return true;
}

bool CommandLine::OnDataDir(std::string_view value) {
  if (value.empty()) return Fail("--data-dir needs a directory");
  dataDir = std::string(value);
  return true;
}

bool CommandLine::OnDump(std::string_view value) {
  // "--dump=" arrives here with an empty value; stored, it would look the same as no --dump at
  // all.
  if (value.empty()) return Fail("--dump needs a file name");
  dumpFile = std::string(value);
  return true;
}

bool CommandLine::OnScreenshot(std::string_view value) {
  if (value.empty()) return Fail("--screenshot needs a file name");
  screenshotFile = std::string(value);
  return true;
}

bool CommandLine::OnSize(std::string_view value) {
  const size_t x = value.find('x');
  // Parsed into locals so that width and height change only when both are valid.
  int w = 0, h = 0;
  if (x == std::string_view::npos || !ParseNumber(value.substr(0, x), w) ||
      !ParseNumber(value.substr(x + 1), h) || w < 1 || h < 1 || w > kMaxSize || h > kMaxSize)
    return Fail("--size \"" + std::string(value) +
                "\": expected WIDTHxHEIGHT in pixels, each from 1 to " + std::to_string(kMaxSize));
  width = w;
  height = h;
  return true;
}

}  // namespace kst
