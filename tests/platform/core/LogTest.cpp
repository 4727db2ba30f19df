/*
 * Checks that info and error lines go to separate lists and that a listener hears both.
 */
#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace kst {

TEST(Log, KeepsInfoAndErrorLinesApartAndTellsListener) {
  Log::SetEcho(false);
  Log::Clear();
  std::vector<std::pair<std::string, bool>> heard;
  Log::SetListener([&](std::string_view line, bool error) { heard.emplace_back(line, error); });
  Log::Info("one");
  Log::Error("two");
  // The listener holds a reference to the local list, so it must be detached before the test
  // returns.
  Log::SetListener(nullptr);
  EXPECT_EQ(Log::Lines(), std::vector<std::string>{"one"});
  EXPECT_EQ(Log::ErrorLines(), std::vector<std::string>{"two"});
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_TRUE(heard[1].second);
  Log::Clear();
  EXPECT_TRUE(Log::Lines().empty());
}

}  // namespace kst
