// The program's entry: parses the command line and hands over to the window, or to the headless
// runner with --headless or when no window can open.
#include <chrono>
#include <cstdio>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/window/WindowRunner.h"
#include "core/AppVersion.h"
#include "platform/core/Log.h"

namespace {

int RunHeadless(const kst::CommandLine& commandLine, const kst::HeadlessRunner::Paths& paths) {
  kst::HeadlessRunner runner(commandLine, paths);
  const int status = runner.Run(commandLine.RunFrames());
  std::printf("kestrane: %s\n", kst::HeadlessRunner::FormatSummary(runner.summary()).c_str());
  return status;
}

}  // namespace

// For sanitizer builds: the session bus library that SDL uses keeps a buffer until the process
// ends without freeing it.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
  const auto launched = std::chrono::steady_clock::now();
  kst::CommandLine commandLine;
  // A bad argument is reported once, below, not also as a log line.
  kst::Log::SetEcho(false);
  const bool parsed = commandLine.Parse(argc, argv);
  kst::Log::SetEcho(true);
  if (!parsed) {
    std::fprintf(stderr, "kestrane: %s\n\n%s", commandLine.error().c_str(),
                 kst::CommandLine::Usage().c_str());
    return 2;
  }
  switch (commandLine.action) {
    case kst::CommandLine::Action::Help:
      std::printf("%s", kst::CommandLine::Usage().c_str());
      return 0;
    case kst::CommandLine::Action::Version:
      std::printf("kestrane %s\n", kst::AppVersion());
      return 0;
    case kst::CommandLine::Action::Run:
      break;
  }

  const kst::HeadlessRunner::Paths paths{KST_SOURCE_CONTENT_DIR, KST_BUILD_CONTENT_DIR};
  int status = 0;
  if (commandLine.headless) {
    status = RunHeadless(commandLine, paths);
  } else {
    kst::WindowRunner window(commandLine, paths, launched);
    std::string whyNot;
    if (window.Open(&whyNot)) {
      status = window.Run();
      std::printf("kestrane: %s; %ld frames drawn, %ld unchanged; first picture after %.0f ms\n",
                  kst::HeadlessRunner::FormatSummary(window.summary()).c_str(),
                  window.stats().framesDrawn, window.stats().framesSkipped,
                  window.stats().firstPictureSeconds * 1000);
    } else {
      std::printf("kestrane %s: can't open a window (%s); running headless\n", kst::AppVersion(),
                  whyNot.c_str());
      status = RunHeadless(commandLine, paths);
    }
  }
  if (!commandLine.dumpFile.empty() && status == 0)
    std::printf("kestrane: state dump written to %s\n", commandLine.dumpFile.c_str());
  if (!commandLine.screenshotFile.empty() && status == 0)
    std::printf("kestrane: screenshot written to %s\n", commandLine.screenshotFile.c_str());
  return status;
}
