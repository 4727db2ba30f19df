// Every test program runs with a home and a working directory of its own: HOME and the XDG base
// directories point into a fresh temporary directory, so no test, and no program a test starts,
// reads or writes the user's real data directory or anything else in the user's home, and tests
// running side by side share none of it; the working directory (where a program puts files named
// without a folder) is another fresh one, not the build tree. A test keeps its files in its own
// temporary directory (the program's runs get --data-dir): both must still be empty after the
// tests, or the run fails.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "support/WorkingDirectory.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

// The files below `root`, at most ten of them named as `shownAs`/… in `names`; their count.
int FilesIn(const fs::path& root, const std::string& shownAs, std::string& names) {
  int count = 0;
  std::error_code error;
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_directory(error)) continue;
    if (++count <= 10) names += "\n  " + shownAs + "/" + fs::relative(it->path(), root).string();
  }
  return count;
}

class IsolatedHome : public ::testing::Environment {
 public:
  void SetUp() override {
    home_.emplace();
    setenv("HOME", home_->path().c_str(), 1);
    for (const char* base :
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
      unsetenv(base);
    work_.emplace();
    inWork_.emplace(work_->path());
  }

  void TearDown() override {
    inWork_.reset();
    Check(home_->path(), "~", "the home directory");
    Check(work_->path(), ".", "the working directory");
    home_.reset();
    work_.reset();
  }

 private:
  static void Check(const fs::path& root, const std::string& shownAs, const char* what) {
    std::string written;
    if (const int count = FilesIn(root, shownAs, written); count > 0)
      ADD_FAILURE() << "the tests wrote " << count << " file(s) into " << what
                    << " instead of their own temporary directory:" << written;
  }

  std::optional<TempDir> home_;
  std::optional<TempDir> work_;
  std::optional<WorkingDirectory> inWork_;
};

const ::testing::Environment* const kIsolatedHome =
    ::testing::AddGlobalTestEnvironment(new IsolatedHome);

}  // namespace
}  // namespace kst::test
