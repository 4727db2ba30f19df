#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kst::test {

// What a run of a program gave: its exit status (-1 when it did not start or did not exit
// normally) and everything it wrote to stdout and stderr.
struct ProcessRun {
  int status = -1;
  std::string out;
  std::string err;

  // Runs `exe` with `args` (no shell involved) and waits for it; its output goes through two
  // files in `scratch`, which must exist. A run of the program (kestrane) gets the offline
  // disaster feed (OfflineFeed.h) before its own arguments. The program runs in workingDir when
  // one is given (for relative paths on its command line), else in the test's own working
  // directory.
  static ProcessRun Of(const std::string& exe, const std::vector<std::string>& args,
                       const std::filesystem::path& scratch,
                       const std::filesystem::path& workingDir = {});
};

}  // namespace kst::test
