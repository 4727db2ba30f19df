/*
 * Checks a cursor that reads values from a byte buffer, above all that a failed read consumes
 * nothing. A table of cases drives the 7-bit length prefix, and a separate test runs fixed-size
 * and raw reads up to the end of the buffer.
 */
#include "platform/serial/ByteCursor.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/CaseName.h"

namespace kst {
namespace {

struct LengthCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  bool ok;
  // Each byte carries seven bits, lowest group first, and its top bit says that another follows.
  // For 200 the bytes are C8 01: 0x48 = 72, plus 1 * 128. Ignored when ok is false.
  std::uint32_t value;
};

// Prefixes as .NET writes them for strings of these byte lengths, and malformed ones.
const LengthCase kLengthCases[] = {
    {"Zero", {0x00}, true, 0},
    {"OneByteMax", {0x7F}, true, 127},
    {"TwoBytesMin", {0x80, 0x01}, true, 128},
    {"TwoBytes200", {0xC8, 0x01}, true, 200},
    {"TwoBytesMax", {0xFF, 0x7F}, true, 16383},
    {"ThreeBytesMin", {0x80, 0x80, 0x01}, true, 16384},
    {"ThreeBytes20000", {0xA0, 0x9C, 0x01}, true, 20000},
    {"ThreeBytes71165", {0xFD, 0xAB, 0x04}, true, 71165},
    {"FiveBytesMax", {0xFF, 0xFF, 0xFF, 0xFF, 0x07}, true, 0x7FFFFFFF},
    {"AboveInt32Max", {0xFF, 0xFF, 0xFF, 0xFF, 0x08}, false, 0},    // above 2^31 - 1
    {"SixGroups", {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, false, 0},  // six groups
    {"CutOff", {0x80}, false, 0},                                   // cut off
    {"Empty", {}, false, 0},
};

class SevenBitLength : public testing::TestWithParam<LengthCase> {};

TEST_P(SevenBitLength, DecodesOrFailsWithoutMoving) {
  const LengthCase& c = GetParam();
  ByteCursor cursor(c.bytes);
  // A start value that no case expects, so a read that succeeds without storing its result is
  // noticed.
  std::uint32_t value = 12345;
  ASSERT_EQ(cursor.Read7BitLength(value), c.ok);
  if (c.ok) {
    EXPECT_EQ(value, c.value);
    EXPECT_TRUE(cursor.AtEnd());
  } else {
    EXPECT_EQ(cursor.Offset(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SevenBitLength, testing::ValuesIn(kLengthCases), test::CaseName());

TEST(ByteCursor, ReadsLittleEndianAndRefusesToPassTheEnd) {
  const std::vector<std::uint8_t> bytes{0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF};
  ByteCursor cursor(bytes);
  std::int32_t v = 0;
  ASSERT_TRUE(cursor.ReadI32(v));
  // The lowest byte comes first: 78 56 34 12 gives 0x12345678.
  EXPECT_EQ(v, 0x12345678);
  EXPECT_FALSE(cursor.ReadI32(v));  // three bytes left
  EXPECT_EQ(cursor.Offset(), 4u);
  std::string_view view;
  EXPECT_FALSE(cursor.ReadBytes(4, view));
  EXPECT_FALSE(cursor.Skip(4));
  // Reading exactly the three remaining bytes works only because the refused reads and the refused
  // skip left the cursor at offset 4.
  ASSERT_TRUE(cursor.ReadBytes(3, view));
  EXPECT_EQ(view, "\xFF\xFF\xFF");
  std::uint8_t b = 0;
  EXPECT_FALSE(cursor.ReadU8(b));
  EXPECT_FALSE(cursor.PeekU8(b));
  EXPECT_TRUE(cursor.AtEnd());
}

}  // namespace
}  // namespace kst
