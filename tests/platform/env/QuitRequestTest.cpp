/*
 * Exercises the shared quit flag and the replaceable answer to whether Escape quits.
 */
#include "platform/env/QuitRequest.h"

#include <gtest/gtest.h>

namespace kst {
namespace {

TEST(QuitRequestTest, EscapeQuitsUntilTheApplicationAnswersOtherwise) {
  QuitRequest::SetEscapeAnswer({});
  EXPECT_TRUE(QuitRequest::EscapeQuits());
  bool inMainMenu = false;
  // Asked anew on each call. It refers to a local, so it must be removed before the test returns.
  QuitRequest::SetEscapeAnswer([&] { return inMainMenu; });
  EXPECT_FALSE(QuitRequest::EscapeQuits());
  inMainMenu = true;
  EXPECT_TRUE(QuitRequest::EscapeQuits());
  QuitRequest::SetEscapeAnswer({});
}

TEST(QuitRequestTest, ARequestStaysUntilCleared) {
  QuitRequest::Clear();
  EXPECT_FALSE(QuitRequest::requested());
  QuitRequest::Request();
  // A second request doesn't add up: one Clear is enough.
  QuitRequest::Request();
  EXPECT_TRUE(QuitRequest::requested());
  QuitRequest::Clear();
  EXPECT_FALSE(QuitRequest::requested());
}

}  // namespace
}  // namespace kst
