// Every test program runs with a home of its own: HOME and the XDG base directories point into a
// fresh temporary directory, so no test, and no program a test starts, reads or writes the
// user's real data directory or anything else in the user's home, and tests running side by
// side share none of it. A test keeps its files in its own temporary directory (the program's
// runs get --data-dir): the home must still be empty after the tests, or the run fails.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

class IsolatedHome : public ::testing::Environment {
 public:
  void SetUp() override {
    home_.emplace();
    setenv("HOME", home_->path().c_str(), 1);
    for (const char* base :
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
      unsetenv(base);
  }

  void TearDown() override {
    std::string written;
    int count = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(home_->path(), error), end; !error && it != end;
         it.increment(error)) {
      if (it->is_directory(error)) continue;
      if (++count <= 10) written += "\n  ~/" + fs::relative(it->path(), home_->path()).string();
    }
    home_.reset();
    if (count > 0)
      ADD_FAILURE() << "the tests wrote " << count << " file(s) into the home directory "
                    << "instead of their own temporary directory:" << written;
  }

 private:
  std::optional<TempDir> home_;
};

const ::testing::Environment* const kIsolatedHome =
    ::testing::AddGlobalTestEnvironment(new IsolatedHome);

}  // namespace
}  // namespace kst::test
