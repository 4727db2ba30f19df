/*
 * Holds NumberParser to its rules for turning text into integers and reals. Tables pair each text
 * with the value it must give, or with an empty optional where the text must be refused. The style
 * flags decide which parts a number may have, such as a sign, white space, a decimal point, group
 * separators or an exponent. Reals must be rounded once from the complete text, and values out of
 * range behave differently by kind: integers are refused, while reals become infinity or zero.
 */
#include "platform/text/NumberParser.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace kst {
namespace {

// An empty expected value means the text must be refused; this keeps a failure apart from a text
// that really says 0.
struct IntCase {
  const char* text;
  std::optional<std::int16_t> expected;
};

// Without a style argument an integer may have white space at both ends and one leading sign, with
// the digits directly after it. Leading zeros are dropped, so 007 is 7 and not octal. Out of range
// gives no value rather than a clamped or wrapped one.
TEST(NumberParser, Int16FollowsTheIntegerRules) {
  const IntCase cases[] = {
      {"0", 0},
      {"-0", 0},
      {"3", 3},
      {" +12 ", 12},
      {"\t-7\r\n", -7},
      {"007", 7},
      {"32767", 32767},
      {"-32768", -32768},
      {"32768", std::nullopt},   // one past the top
      {"-32769", std::nullopt},  // one past the bottom
      {"99999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"- 1", std::nullopt},  // no white space between sign and digits
      {"1 2", std::nullopt},
      {"1.0", std::nullopt},  // no decimal point in the integer style
      {"1,000", std::nullopt},
      {"1e3", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"0x10", std::nullopt},
      {"1-", std::nullopt},            // no trailing sign in the integer style
      {"\xEF\xBC\x91", std::nullopt},  // a full-width digit is no digit
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberParser::ParseInt16(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(NumberParser, Int32AndInt64Ranges) {
  EXPECT_EQ(NumberParser::ParseInt32("2147483647"), 2147483647);
  EXPECT_EQ(NumberParser::ParseInt32("-2147483648"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(NumberParser::ParseInt32("2147483648"), std::nullopt);
  EXPECT_EQ(NumberParser::ParseInt32(" 32768 "), 32768);
  EXPECT_EQ(NumberParser::ParseInt64("9223372036854775807"),
            std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(NumberParser::ParseInt64("-9223372036854775808"),
            std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(NumberParser::ParseInt64("9223372036854775808"), std::nullopt);
  // This is 2 to the power 64, which a wrapping 64-bit accumulator would turn into 0, so overflow
  // has to be noticed while the digits are read.
  EXPECT_EQ(NumberParser::ParseInt64("18446744073709551616"), std::nullopt);
}

TEST(NumberParser, IntegersUnderWiderStylesMustStayWhole) {
  const auto number = NumberStyles::Number;
  EXPECT_EQ(NumberParser::ParseInt32("1,000", number), 1000);
  EXPECT_EQ(NumberParser::ParseInt32("12.00", number), 12);
  EXPECT_EQ(NumberParser::ParseInt32("12.5", number), std::nullopt);
  EXPECT_EQ(NumberParser::ParseInt32("5-", number), -5);
  // White space may stand before a trailing sign, although none is allowed after a leading one.
  EXPECT_EQ(NumberParser::ParseInt32(" 5 - ", number), -5);
  EXPECT_EQ(NumberParser::ParseInt32("-5-", number), std::nullopt);  // one sign only
  EXPECT_EQ(NumberParser::ParseInt32("1.2e1", NumberStyles::Float), 12);
  EXPECT_EQ(NumberParser::ParseInt32("1e-1", NumberStyles::Float), std::nullopt);
  EXPECT_EQ(NumberParser::ParseInt32("0.000", NumberStyles::Float), 0);
  EXPECT_EQ(NumberParser::ParseInt16("3.2767e4", NumberStyles::Float), 32767);
  EXPECT_EQ(NumberParser::ParseInt16("3.2768e4", NumberStyles::Float), std::nullopt);
  // Digits only: no white space, no sign.
  EXPECT_EQ(NumberParser::ParseInt32("42", NumberStyles::None), 42);
  EXPECT_EQ(NumberParser::ParseInt32(" 42", NumberStyles::None), std::nullopt);
  EXPECT_EQ(NumberParser::ParseInt32("-42", NumberStyles::None), std::nullopt);
}

struct RealCase {
  const char* text;
  std::optional<float> expected;
};

// The default style for reals takes an exponent and group separators together. The mantissa needs
// at least one digit on either side of the point, so 5. and .5 are numbers while a lone point is
// not. An exponent marker must be followed by digits.
TEST(NumberParser, FloatFollowsTheFloatAndThousandsRules) {
  const RealCase cases[] = {
      {"0", 0.0f},
      {"1.5", 1.5f},
      {" -2.25 ", -2.25f},
      {"+3", 3.0f},
      {"1e3", 1000.0f},
      {"1E3", 1000.0f},
      {"1e+3", 1000.0f},
      {"2.5e-2", 0.025f},
      {"1.5E+10", 1.5e10f},
      {".5", 0.5f},
      {"5.", 5.0f},
      {"1,5", 15.0f},  // "," separates digit groups and is ignored
      {"1,234.5", 1234.5f},
      {"1,,2,", 12.0f},
      {"0.1", 0.1f},
      {"00012.50", 12.5f},
      {"3.4028235e38", 3.4028235e38f},
      {"1.4e-45", 1.4e-45f},  // the smallest subnormal
      {"", std::nullopt},
      {" ", std::nullopt},
      {".", std::nullopt},
      {"abc", std::nullopt},
      {"1.2.3", std::nullopt},
      {",5", std::nullopt},     // no separator before the first digit
      {"1.5,0", std::nullopt},  // nor after the decimal point
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"e3", std::nullopt},
      {"- 1", std::nullopt},
      {"1 .5", std::nullopt},
      {"1-", std::nullopt},
      {"0x1p3", std::nullopt},
      {"1,5;", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberParser::ParseFloat(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(NumberParser, FloatRoundsOnceToNearest) {
  // 16777217 lies exactly between two floats; the tie goes to the even one.
  EXPECT_EQ(NumberParser::ParseFloat("16777217"), 16777216.0f);
  // Floats of this size are 2 apart, so 16777219 is a tie between 16777218 and 16777220. Halved,
  // these are 8388609 and 8388610, and the even one wins.
  EXPECT_EQ(NumberParser::ParseFloat("16777219"), 16777220.0f);
  // Just above the tie rounds up (a float parser that went through a rounded double would not
  // see the difference with enough digits; this one reads every digit).
  EXPECT_EQ(NumberParser::ParseFloat("16777217.000000000000000000000001"), 16777218.0f);
  // 0.1 as float and as double differ.
  EXPECT_EQ(NumberParser::ParseDouble("0.1"), 0.1);
  // Widening a float to double is exact, so the difference that remains is the rounding of 0.1 to
  // float precision.
  EXPECT_NE(double(*NumberParser::ParseFloat("0.1")), 0.1);
  // A very long mantissa with a tail that decides the rounding far beyond the 800th digit.
  std::string longTie = "16777217." + std::string(2000, '0') + "1";
  EXPECT_EQ(NumberParser::ParseFloat(longTie), 16777218.0f);
  // Digits and exponent cancel out to 1. Judging overflow from the 3001 digits alone, before the
  // exponent is counted in, would give infinity.
  std::string longZeros = "1" + std::string(3000, '0') + "e-3000";
  EXPECT_EQ(NumberParser::ParseFloat(longZeros), 1.0f);
}

// For reals, leaving the range is not a failure: the result is a value, infinity or zero, with the
// sign of the text.
TEST(NumberParser, OverflowGivesInfinityAndUnderflowZero) {
  EXPECT_EQ(NumberParser::ParseFloat("1e39"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(NumberParser::ParseFloat("-1e39"), -std::numeric_limits<float>::infinity());
  // The exponent is too large for a 32-bit integer, so it must be capped or held in a wider type
  // while it is read.
  EXPECT_EQ(NumberParser::ParseFloat("1e999999999999"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(NumberParser::ParseDouble("1e309"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(NumberParser::ParseDouble("1.7976931348623157e308"),
            std::numeric_limits<double>::max());
  const auto tiny = NumberParser::ParseFloat("-1e-50");
  ASSERT_TRUE(tiny);
  // Negative and positive zero compare equal, so the sign needs the separate signbit check below.
  EXPECT_EQ(*tiny, 0.0f);
  EXPECT_TRUE(std::signbit(*tiny));
  EXPECT_EQ(NumberParser::ParseDouble("1e-999999999"), 0.0);
}

// The minus must be kept even though the value is zero, also with a fraction and an exponent.
// Plain 0 must stay positive.
TEST(NumberParser, NegativeZeroKeepsItsSign) {
  const auto f = NumberParser::ParseFloat("-0");
  ASSERT_TRUE(f);
  EXPECT_TRUE(std::signbit(*f));
  const auto d = NumberParser::ParseDouble("-0.000e5");
  ASSERT_TRUE(d);
  EXPECT_TRUE(std::signbit(*d));
  EXPECT_FALSE(std::signbit(*NumberParser::ParseFloat("0")));
}

// The symbols are matched whole and without regard to case, may carry a sign, and may have white
// space around them. Abbreviations such as inf are refused, and integers do not know the symbols
// at all. NaN never equals itself, hence isnan.
TEST(NumberParser, SymbolsForInfinityAndNaN) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(NumberParser::ParseFloat("Infinity"), inf);
  EXPECT_EQ(NumberParser::ParseFloat(" -infinity "), -inf);
  EXPECT_EQ(NumberParser::ParseFloat("+INFINITY"), inf);
  EXPECT_EQ(NumberParser::ParseFloat("\u221E"), inf);
  EXPECT_EQ(NumberParser::ParseFloat("-\u221E"), -inf);
  EXPECT_TRUE(std::isnan(*NumberParser::ParseFloat("NaN")));
  EXPECT_TRUE(std::isnan(*NumberParser::ParseDouble("-nan")));
  EXPECT_EQ(NumberParser::ParseFloat("inf"), std::nullopt);
  EXPECT_EQ(NumberParser::ParseFloat("Infinityx"), std::nullopt);
  EXPECT_EQ(NumberParser::ParseInt32("Infinity"), std::nullopt);
}

// Passing a style replaces the default. Float drops the group separators, Number drops the
// exponent but allows a trailing sign, and AllowDecimalPoint alone rejects even a leading blank.
TEST(NumberParser, StylesSwitchPartsOff) {
  EXPECT_EQ(NumberParser::ParseFloat("1,5", NumberStyles::Float), std::nullopt);
  EXPECT_EQ(NumberParser::ParseFloat("1e3", NumberStyles::Number), std::nullopt);
  EXPECT_EQ(NumberParser::ParseFloat("1,234.5-", NumberStyles::Number), -1234.5f);
  EXPECT_EQ(NumberParser::ParseDouble(" 1.5", NumberStyles::AllowDecimalPoint), std::nullopt);
  EXPECT_EQ(NumberParser::ParseDouble("1.5", NumberStyles::AllowDecimalPoint), 1.5);
}

TEST(NumberParser, RoundTripsEveryShortestFloatText) {
  // Walk a spread of bit patterns; every finite float must read back from its shortest text.
  for (std::uint32_t bits = 1; bits < 0x7F800000u; bits += 0x00C0FFEEu) {
    const float value = std::bit_cast<float>(bits);
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    const auto parsed = NumberParser::ParseFloat(std::string_view(buffer, size_t(r.ptr - buffer)));
    ASSERT_TRUE(parsed) << buffer;
    // Comparing bit patterns demands the identical float and shows the pattern when it differs.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(*parsed), bits) << buffer;
  }
}

}  // namespace
}  // namespace kst
