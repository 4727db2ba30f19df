/*
 * Checks that a content hash is the first 16 bytes of a SHA-256 digest, written as 32 lower-case
 * hex digits.
 */
#include "platform/bundle/ContentHash.h"

#include <gtest/gtest.h>

#include <string_view>

namespace kst {
namespace {

std::span<const std::uint8_t> Bytes(std::string_view s) {
  // The span borrows the characters, so the text must outlive it.
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(ContentHash, IsTheFirstHalfOfSha256InLowerCaseHex) {
  // Published SHA-256 test vectors, cut to their first 16 bytes.
  EXPECT_EQ(ContentHash::Of(Bytes("")), "e3b0c44298fc1c149afbf4c8996fb924");
  EXPECT_EQ(ContentHash::Of(Bytes("abc")), "ba7816bf8f01cfea414140de5dae2223");
  EXPECT_EQ(ContentHash::Of(Bytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039");
}

TEST(ContentHash, WellFormedMeansThirtyTwoLowerCaseHexDigits) {
  EXPECT_TRUE(ContentHash::IsWellFormed("0123456789abcdef0123456789abcdef"));
  // The digit strings of 31 and 33 sit on either side of the required length, and the last text
  // has the right length but ends in g.
  for (const char* bad :
       {"", "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0",
        "0123456789ABCDEF0123456789abcdef", "../../../../../../../../etc/passw",
        "0123456789abcdef0123456789abcdeg"}) {
    EXPECT_FALSE(ContentHash::IsWellFormed(bad)) << bad;
  }
}

}  // namespace
}  // namespace kst
