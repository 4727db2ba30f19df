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

}  // namespace kst::test
