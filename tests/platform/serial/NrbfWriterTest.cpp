/*
 * Compares the writer's output with three things: what NrbfReader reads back, fixture streams
 * written by .NET, and sizes worked out by hand. The round trips show that no entry is lost or
 * altered, but would miss an error shared by writer and reader, which the byte comparison can
 * catch. The hash size is tested apart, against fixtures and as plain arithmetic.
 */
#include "platform/serial/NrbfWriter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/crypto/DesCbc.h"
#include "platform/serial/LocalizationFixtures.h"
#include "platform/serial/NrbfReader.h"
#include "support/CaseName.h"

namespace kst {
namespace {

StringTable Numbered(std::size_t count) {
  StringTable table;
  for (std::size_t i = 0; i < count; ++i) {
    table.emplace("id." + std::to_string(i), "Text number " + std::to_string(i));
  }
  return table;
}

struct RoundTripCase {
  const char* name;
  // A function rather than a table, so the fixture files are read when a test runs and not during
  // static initialization.
  std::function<StringTable()> make;
};

const RoundTripCase kRoundTrips[] = {
    {"empty", [] { return StringTable{}; }},
    {"one_empty_value",
     [] {
       return StringTable{{"x", ""}};
     }},
    {"small_fixture", [] { return test::FixtureTable("small.json"); }},
    {"unicode_fixture", [] { return test::FixtureTable("unicode.json"); }},
    {"shared_values_and_values_equal_to_keys",
     [] {
       // The value of "c" equals the key "a", and "d" and "e" share the empty string, so
       // references to earlier strings must resolve across keys and values alike.
       return StringTable{{"a", "same"}, {"b", "same"}, {"c", "a"}, {"d", ""}, {"e", ""}};
     }},
    {"long_strings_with_multi_byte_length_prefixes",
     [] {
       // A length prefix holds seven bits per byte: 127 is the last length that fits in one, 128
       // needs two and 16384 needs three. The umlauts show that bytes are counted, not characters:
       // 10000 characters would fit a two-byte prefix, but their 20000 bytes need three.
       return StringTable{{std::string(200, 'k'), std::string(127, 'a')},
                          {"128", std::string(128, 'b')},
                          {"16384", std::string(16384, 'c')},
                          {"umlauts", [] {
                             std::string s;
                             for (int i = 0; i < 10000; ++i) s += "\xC3\xBC";
                             return s;
                           }()}};
     }},
    {"fifteen_hundred_entries", [] { return Numbered(1500); }},
};

class NrbfRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(NrbfRoundTrip, ReadsBackTheSameTable) {
  const StringTable table = GetParam().make();
  const auto read = NrbfReader::ReadStringTable(NrbfWriter::WriteStringTable(table));
  ASSERT_TRUE(read.Ok()) << read.error;
  EXPECT_EQ(read.value, table);
}

INSTANTIATE_TEST_SUITE_P(Tables, NrbfRoundTrip, testing::ValuesIn(kRoundTrips), test::CaseName());

TEST(NrbfWriter, WritesTheRecordsDotNetWrites) {
  // The fixture was written by .NET's formatter. Ours has the same records and sizes; only the
  // Version member (at byte 0xc9, .NET's modification count) and the order of the entries (by
  // bucket there, sorted here) may differ.
  const auto fixture = test::ReadFixture("plain_small.nrbf");
  const auto ours = NrbfWriter::WriteStringTable(test::FixtureTable("plain_small.json"));
  // Must stop the test on a mismatch, because the comparisons below read the fixture at offsets
  // taken from our stream.
  ASSERT_EQ(ours.size(), fixture.size());
  // The four version bytes are skipped and comparison resumes at 0xcd. From kKeysAt on, only the
  // total size is checked, since the entries may be ordered differently.
  constexpr std::size_t kVersionAt = 0xc9, kKeysAt = 0xdd;
  EXPECT_TRUE(std::equal(ours.begin(), ours.begin() + kVersionAt, fixture.begin()));
  EXPECT_TRUE(std::equal(ours.begin() + kVersionAt + 4, ours.begin() + kKeysAt,
                         fixture.begin() + kVersionAt + 4));
  std::int32_t version = 0;
  std::memcpy(&version, ours.data() + kVersionAt, 4);
  EXPECT_EQ(version, 5);  // one modification per entry
}

TEST(NrbfWriter, HashSizeMatchesWhatDotNetWrote) {
  // Each fixture's HashSize member sits at byte 0xcf of the decrypted stream.
  const DesCbc cipher(DesCbc::BlockFromText(test::kFixtureKey).value,
                      DesCbc::BlockFromText(test::kFixtureIv).value);
  for (const char* name : {"small", "unicode"}) {
    const auto plain = cipher.Decrypt(test::ReadFixture(std::string(name) + ".crypt"));
    ASSERT_TRUE(plain.Ok()) << plain.error;
    std::int32_t hashSize = 0;
    std::memcpy(&hashSize, plain.value.data() + 0xcf, 4);
    const std::size_t count = test::FixtureTable(std::string(name) + ".json").size();
    EXPECT_EQ(NrbfWriter::HashSizeFor(count), hashSize) << name << " with " << count;
  }
}

TEST(NrbfWriter, HashSizeIsAPrimeWithRoomForTheEntries) {
  std::int32_t previous = 0;
  // Kept in ascending order, because each size is compared with the previous one to show that it
  // never shrinks.
  for (std::size_t count : {0, 1, 2, 3, 5, 6, 17, 100, 1500, 100000, 20000000}) {
    const std::int32_t size = NrbfWriter::HashSizeFor(count);
    EXPECT_GE(size, previous);
    // The product is cut to a whole number: size 3 gives 2.16 and so holds 2 entries, while 3
    // entries need at least 5 (3.6).
    EXPECT_GE(static_cast<std::size_t>(0.72f * static_cast<float>(size)), count) << count;
    for (std::int32_t d = 2; d * d <= size; ++d) ASSERT_NE(size % d, 0) << size;
    previous = size;
  }
}

TEST(NrbfWriter, WritesSharedStringsOnce) {
  const StringTable distinct{{"a", "xxxxxxxxxx"}, {"b", "yyyyyyyyyy"}, {"c", "zzzzzzzzzz"}};
  // Keys and entry count match the distinct table, so the sizes differ only by the second and
  // third values: 2 × 11 = 22 bytes.
  const StringTable shared{{"a", "xxxxxxxxxx"}, {"b", "xxxxxxxxxx"}, {"c", "xxxxxxxxxx"}};
  // A reference (5 bytes) replaces each repeated string record (6 + 10 bytes).
  EXPECT_EQ(
      NrbfWriter::WriteStringTable(distinct).size() - NrbfWriter::WriteStringTable(shared).size(),
      2u * (16 - 5));
}

}  // namespace
}  // namespace kst
