#include "platform/text/Ascii.h"

#include <gtest/gtest.h>

namespace kst {
namespace {

TEST(Ascii, TrimAndCaseFreeComparison) {
  EXPECT_EQ(Ascii::Trim(" \t\r\n x y \v\f"), "x y");
  EXPECT_EQ(Ascii::Trim("   "), "");
  EXPECT_EQ(Ascii::Trim("\xC2\xA0x"), "\xC2\xA0x");  // a no-break space is not ASCII white
  EXPECT_TRUE(Ascii::EqualsIgnoreCase("PageUp", "pageUP"));
  EXPECT_FALSE(Ascii::EqualsIgnoreCase("PageUp", "PageUp "));
  EXPECT_FALSE(Ascii::EqualsIgnoreCase("[", "{"));  // only letters fold
  EXPECT_EQ(Ascii::ToLower('Q'), 'q');
  EXPECT_EQ(Ascii::ToLower('@'), '@');
}

}  // namespace
}  // namespace kst
