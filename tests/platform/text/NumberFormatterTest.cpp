/*
 * Pins down the exact text NumberFormatter produces for floats, doubles and integers. Tables pair
 * a value with its expected characters, so a change of a single digit, sign or exponent form shows
 * up. Shortest must give the fewest digits that still identify the value, which one test proves by
 * reading the text back through NumberParser. Fixed and Integer are held to their rounding and
 * padding rules, and bad arguments must end the process.
 */
#include "platform/text/NumberFormatter.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/text/NumberParser.h"

namespace kst {
namespace {

struct FloatCase {
  float value;
  const char* expected;
};

// The table also fixes where the notation changes. For floats 100000000 is still written out while
// 1e9 becomes 1E+09, and at the small end 0.0001 stays plain while 0.00001 becomes 1E-05. The
// exponent carries a sign and at least two digits.
TEST(NumberFormatter, ShortestFloat) {
  const FloatCase cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {3.0f, "3"},
      {-60.0f, "-60"},
      {0.1f, "0.1"},
      {0.5f, "0.5"},
      {1.0f / 3.0f, "0.33333334"},
      {2.0f / 3.0f, "0.6666667"},
      {12345.678f, "12345.678"},
      {16777216.0f, "16777216"},
      {100000000.0f, "100000000"},
      {123456789.0f, "123456790"},  // stored as 123456792; shortest digits padded
      {1e9f, "1E+09"},
      // Stored as 1234567936; 1234568000 lies exactly halfway to the next float and reads back
      // to this one because ties go to the even mantissa, so 7 digits are enough.
      {1234567890.0f, "1.234568E+09"},
      {1234567800.0f, "1.2345678E+09"},
      {1.5e10f, "1.5E+10"},
      {0.0001f, "0.0001"},
      {0.000123f, "0.000123"},
      {0.00001f, "1E-05"},
      {-0.0000123f, "-1.23E-05"},
      {std::numeric_limits<float>::max(), "3.4028235E+38"},
      {std::numeric_limits<float>::min(), "1.1754944E-38"},
      {std::numeric_limits<float>::denorm_min(), "1E-45"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberFormatter::Shortest(c.value), c.expected);
}

struct DoubleCase {
  double value;
  const char* expected;
};

// Doubles switch to an exponent later than floats do: 1e16 is written out and 1e17 is not. The
// lower limit is the same, between 0.0001 and 0.00001.
TEST(NumberFormatter, ShortestDouble) {
  const DoubleCase cases[] = {
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e15, "1000000000000000"},
      {1e16, "10000000000000000"},
      {1e17, "1E+17"},
      {123456789012345680.0, "1.2345678901234568E+17"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {-2.5, "-2.5"},
      {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
      {std::numeric_limits<double>::denorm_min(), "5E-324"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberFormatter::Shortest(c.value), c.expected);
}

// The parser returns an optional, and an empty one equals no number, so a text it refuses fails
// here just like a wrong value.
TEST(NumberFormatter, ShortestReadsBackExactly) {
  const float floats[] = {0.1f, 1.0f / 3.0f, 3.4028235e38f, 1e-45f, 123456789.0f, 7.0e-5f};
  for (float f : floats) EXPECT_EQ(NumberParser::ParseFloat(NumberFormatter::Shortest(f)), f);
  const double doubles[] = {0.1 + 0.2, 5e-324, 1e17, 2.0 / 3.0};
  for (double d : doubles) EXPECT_EQ(NumberParser::ParseDouble(NumberFormatter::Shortest(d)), d);
}

struct FixedCase {
  float value;
  int decimals;
  const char* expected;
};

// Rounding happens in two stages: first to 7 significant digits, then to the wanted decimals with
// ties away from zero. For 12.3456789 the first stage leaves 12.34568, so six decimals end in a
// padded zero. The minus sign survives even when the digits round to zero.
TEST(NumberFormatter, FixedFloatRoundsSevenDigitsHalfAwayFromZero) {
  const FixedCase cases[] = {
      {0.0f, 2, "0.00"},
      {1.5f, 2, "1.50"},
      {0.125f, 2, "0.13"},  // exact tie, rounded away from zero
      {-0.125f, 2, "-0.13"},
      {2.675f, 2, "2.68"},  // stored below the tie, but its 7 digits are 2.675000
      {1.005f, 2, "1.01"},
      {9.995f, 2, "10.00"},  // carry into a new digit
      {99.95f, 1, "100.0"},
      {0.5f, 0, "1"},
      {1.5f, 0, "2"},
      {2.5f, 0, "3"},
      {-2.5f, 0, "-3"},
      {45.25f, 1, "45.3"},
      {0.0009765625f, 2, "0.00"},  // one kilobyte in megabytes
      {0.005f, 2, "0.01"},
      {0.004f, 2, "0.00"},
      {-0.001f, 2, "-0.00"},
      {-0.0f, 2, "-0.00"},
      {12.3456789f, 6, "12.345680"},  // 7 significant digits, then zeros
      {123456789.0f, 2, "123456800.00"},
      {37.5f, 5, "37.50000"},
      {1e-10f, 3, "0.000"},
      {std::numeric_limits<float>::quiet_NaN(), 2, "NaN"},
      {-std::numeric_limits<float>::infinity(), 2, "-Infinity"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberFormatter::Fixed(c.value, c.decimals), c.expected)
        << c.value << " with " << c.decimals;
  }
}

TEST(NumberFormatter, FixedDoubleUsesFifteenDigits) {
  EXPECT_EQ(NumberFormatter::Fixed(1.005, 2), "1.01");  // 1.00499999999999989… has 15 digits 1.005
  EXPECT_EQ(NumberFormatter::Fixed(0.125, 2), "0.13");
  EXPECT_EQ(NumberFormatter::Fixed(2.5, 0), "3");
  EXPECT_EQ(NumberFormatter::Fixed(12.3456789, 6), "12.345679");
  // Fifteen significant digits give 123456789012346, and the remaining three places before the
  // point are filled with zeros.
  EXPECT_EQ(NumberFormatter::Fixed(123456789012345678.0, 0), "123456789012346000");
  EXPECT_EQ(NumberFormatter::Fixed(-37.1234565, 6), "-37.123457");
  // Fixed never falls back to an exponent here: the result is a 1 followed by 300 zeros.
  EXPECT_EQ(NumberFormatter::Fixed(1e300, 0), "1" + std::string(300, '0'));
}

// The minimum counts digits, not the sign, so -5 padded to 2 is three characters long. A longer
// number is never cut. The smallest 64-bit value is included because its magnitude does not fit a
// signed 64-bit integer.
TEST(NumberFormatter, IntegerPadsToMinimumDigits) {
  EXPECT_EQ(NumberFormatter::Integer(0), "0");
  EXPECT_EQ(NumberFormatter::Integer(7, 2), "07");
  EXPECT_EQ(NumberFormatter::Integer(14, 3), "014");
  EXPECT_EQ(NumberFormatter::Integer(-5, 2), "-05");
  EXPECT_EQ(NumberFormatter::Integer(1234, 2), "1234");
  EXPECT_EQ(NumberFormatter::Integer(std::numeric_limits<std::int64_t>::min()),
            "-9223372036854775808");
}

// A death test runs the statement in a child process and passes if that process dies with the
// given text in its error output. Zero minimum digits is refused as well as negative decimals.
TEST(NumberFormatterDeath, BadDecimalsAreACallersBug) {
  EXPECT_DEATH(NumberFormatter::Fixed(1.0f, -1), "NumberFormatter::Fixed");
  EXPECT_DEATH(NumberFormatter::Integer(1, 0), "NumberFormatter::Integer");
}

}  // namespace
}  // namespace kst
