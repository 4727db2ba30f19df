#pragma once

#include <string>
#include <vector>

namespace kst::test {

// The disaster feed address of runs that must not reach the public feed: a well-formed feed
// without items among the test fixtures (tests/fixtures/feeds/empty).
inline std::string OfflineFeedBaseUrl() {
  return "file://" KST_TEST_FIXTURES_DIR "/feeds/empty";
}

// "--set DisasterFeedBaseUrl=…" for a run of the program.
inline std::vector<std::string> OfflineFeedArgs() {
  return {"--set", "DisasterFeedBaseUrl=" + OfflineFeedBaseUrl()};
}

// Whether the arguments start the program (and with it the disaster feed) rather than only
// printing the usage or the version.
inline bool StartsTheProgram(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a == "--help" || a == "--version") return false;
  return true;
}

}  // namespace kst::test
