// The program's entry: parses the command line and hands over to the runner.
#include <cstdio>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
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
      std::printf("kestrane %s\n", KST_VERSION);
      return 0;
    case kst::CommandLine::Action::Run:
      break;
  }

  if (!commandLine.headless)
    std::printf("kestrane %s: no window yet; running headless\n", KST_VERSION);
  kst::HeadlessRunner runner(commandLine, {KST_SOURCE_CONTENT_DIR, KST_BUILD_CONTENT_DIR});
  const int status = runner.Run(commandLine.RunFrames());
  std::printf("kestrane: %s\n", kst::HeadlessRunner::FormatSummary(runner.summary()).c_str());
  if (!commandLine.dumpFile.empty() && status == 0)
    std::printf("kestrane: state dump written to %s\n", commandLine.dumpFile.c_str());
  return status;
}
