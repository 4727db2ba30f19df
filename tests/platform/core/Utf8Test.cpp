/*
 * Checks UTF-8 validation, repair, decoding and encoding against the same few characters of one to
 * four bytes. Repair puts U+FFFD in place of ill-formed parts, and decoding and encoding use the
 * same replacement.
 */
#include "platform/core/Utf8.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace kst {
namespace {

struct Utf8Case {
  const char* name;
  std::string input;
  // The number of replacements matters: E2 82 is a good start of a three-byte character, so it
  // becomes one, while 80 can't follow E0, so E0 80 AF becomes three.
  std::string sanitized;
};

// U+FFFD in UTF-8. It must stay above the table, which copies it during initialization.
const std::string kFffd = "\xEF\xBF\xBD";

// The replacements follow the "maximal subpart" rule of the Unicode standard.
const Utf8Case kCases[] = {
    {"ascii", "abc", "abc"},
    {"two_three_four_byte",
     "Gr\xC3\xB6\xC3\x9F"
     "e \xE2\x82\xAC \xF0\x9F\x8E\x89",
     "Gr\xC3\xB6\xC3\x9F"
     "e \xE2\x82\xAC \xF0\x9F\x8E\x89"},
    {"real_replacement_char", kFffd, kFffd},
    {"stray_ff", "a\xFFz", "a" + kFffd + "z"},
    {"lone_continuation", "\x80", kFffd},
    {"cut_two_byte", "x\xC3", "x" + kFffd},
    {"cut_three_byte_is_one_replacement", "a\xE2\x82z", "a" + kFffd + "z"},
    {"overlong_slash", "\xC0\xAF", kFffd + kFffd},
    {"overlong_three_byte", "\xE0\x80\xAF", kFffd + kFffd + kFffd},
    {"surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
    {"above_10ffff", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
    {"max_code_point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
};

class Utf8Sanitize : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Sanitize, ReplacesIllFormedParts) {
  const Utf8Case& c = GetParam();
  EXPECT_EQ(Utf8::Sanitized(c.input), c.sanitized);
  // Text is valid exactly when repair leaves it unchanged; a U+FFFD already present is valid.
  EXPECT_EQ(Utf8::IsValid(c.input), c.input == c.sanitized);
  EXPECT_TRUE(Utf8::IsValid(Utf8::Sanitized(c.input)));
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Sanitize, testing::ValuesIn(kCases), test::CaseName());

TEST(Utf8, NextDecodesCodePointsAndAdvances) {
  const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\x89\xFF";
  // Next moves this past what it read, here to 1, 3, 6, 10 and 11. It must advance over the bad
  // byte too, or the loop would not end.
  std::size_t pos = 0;
  std::vector<char32_t> got;
  while (pos < text.size()) got.push_back(Utf8::Next(text, pos));
  EXPECT_EQ(got, (std::vector<char32_t>{U'A', 0xE9, 0x20AC, 0x1F389, Utf8::kReplacement}));
}

TEST(Utf8, AppendEncodesAndReplacesSurrogates) {
  std::string out;
  for (char32_t cp : {U'A', char32_t{0xE9}, char32_t{0x20AC}, char32_t{0x1F389}, char32_t{0xD800}})
    Utf8::Append(out, cp);
  EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\x89" + kFffd);
}

}  // namespace
}  // namespace kst
