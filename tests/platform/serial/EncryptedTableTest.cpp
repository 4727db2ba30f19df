/*
 * Checks reading and writing of string tables stored as DES-CBC encrypted object streams. Fixture
 * files made by another serializer give the expected tables, and the other tests damage a file,
 * change the key, or write a table and read it back. The start of the error text tells which stage
 * refused the input: "DES: " for decryption, "NRBF: " for the stream reader behind it.
 */
#include "platform/serial/EncryptedTable.h"

#include <gtest/gtest.h>

#include "platform/serial/LocalizationFixtures.h"
#include "platform/serial/NrbfReader.h"

namespace kst {
namespace {

namespace fs = std::filesystem;

// Every language file of the fixture directory (.crypt encrypted, .nrbf plain) with the table
// its .json names, or an expected failure.
TEST(EncryptedTable, EveryFixtureGivesItsExpectedTable) {
  // The counts keep the test from passing on a directory with no usable files, where the loop
  // would check nothing.
  int decoded = 0, refused = 0;
  for (const auto& entry : fs::directory_iterator(test::LocalizationFixtureDir())) {
    const fs::path path = entry.path();
    // Skips the .json files, which are looked up from their partners below.
    if (path.extension() != ".crypt" && path.extension() != ".nrbf") continue;
    fs::path json = path;
    json.replace_extension(".json");
    ASSERT_TRUE(fs::exists(json)) << json;
    SCOPED_TRACE(path.filename().string());
    const auto expected = test::ExpectedTable(test::ReadJson(json));
    const auto bytes = test::ReadFileBytes(path);
    // Both readers return the same kind of result, so encrypted and plain files share the checks
    // below.
    const auto table = path.extension() == ".crypt"
                           ? EncryptedTable::Read(bytes, test::kFixtureKey, test::kFixtureIv)
                           : NrbfReader::ReadStringTable(bytes);
    if (expected) {
      ASSERT_TRUE(table.Ok()) << table.error;
      EXPECT_EQ(table.value, *expected);
      ++decoded;
    } else {
      EXPECT_FALSE(table.Ok());
      EXPECT_FALSE(table.error.empty());
      ++refused;
    }
  }
  EXPECT_GE(decoded, 3);  // plain_small, small, unicode at least
  EXPECT_GE(refused, 1);  // wrongkey at least
}

TEST(EncryptedTable, WrongKeyIsAPaddingErrorAndTheRightKeyReadsIt) {
  const auto bytes = test::ReadFixture("wrongkey.crypt");
  const auto wrong = EncryptedTable::Read(bytes, test::kFixtureKey, test::kFixtureIv);
  ASSERT_FALSE(wrong.Ok());
  // The wrong key turns the last block into noise, so the padding check refuses it before the
  // stream is read.
  EXPECT_EQ(wrong.error.rfind("DES: bad PKCS #7 padding", 0), 0u) << wrong.error;
  const auto right = EncryptedTable::Read(bytes, "ABCDEFGH", test::kFixtureIv);
  ASSERT_TRUE(right.Ok()) << right.error;
  EXPECT_EQ(right.value, test::FixtureTable("small.json"));
}

TEST(EncryptedTable, UnusableKeyTextsAreErrors) {
  const auto bytes = test::ReadFixture("small.crypt");
  // One key is too short with 5 characters and one vector too long with 9. Each is paired with a
  // usable partner, and both reading and writing must refuse the pair.
  for (auto [key, iv] : {std::pair{"SHORT", test::kFixtureIv}, {test::kFixtureKey, "123456789"}}) {
    const auto table = EncryptedTable::Read(bytes, key, iv);
    ASSERT_FALSE(table.Ok());
    EXPECT_NE(table.error.find("need 8 characters"), std::string::npos) << table.error;
    EXPECT_FALSE(EncryptedTable::Write({{"a", "b"}}, key, iv).Ok());
  }
}

TEST(EncryptedTable, EveryTruncationOfAFileFails) {
  const auto bytes = test::ReadFixture("small.crypt");
  ASSERT_FALSE(bytes.empty());
  // A cut at a multiple of 8 still leaves whole cipher blocks, so the block size alone can't
  // reveal it; the padding or the stream reader has to.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    const auto table =
        EncryptedTable::Read(std::span(bytes).first(n), test::kFixtureKey, test::kFixtureIv);
    EXPECT_FALSE(table.Ok()) << n;
  }
}

TEST(EncryptedTable, CorruptionThatKeepsThePaddingIsCaughtByTheReader) {
  // DES-CBC has no integrity check: flipping ciphertext byte 200 garbles plaintext bytes
  // 200..207 (where the Comparer record is) and flips byte 208, yet the padding stays valid.
  auto bytes = test::ReadFixture("small.crypt");
  ASSERT_GT(bytes.size(), 200u);
  // Byte 200 opens block 25 (200 / 8), so that block decrypts to noise, and CBC carries the
  // flipped bits into the first byte of block 26.
  bytes[200] ^= 0xFF;
  const auto table = EncryptedTable::Read(bytes, test::kFixtureKey, test::kFixtureIv);
  ASSERT_FALSE(table.Ok());
  // The "NRBF: " start proves that decryption went through and the stream reader found the damage.
  EXPECT_EQ(table.error.rfind("NRBF: ", 0), 0u) << table.error;
}

TEST(EncryptedTable, WrittenFilesReadBack) {
  for (const char* name : {"small.json", "unicode.json"}) {
    const StringTable table = test::FixtureTable(name);
    const auto file = EncryptedTable::Write(table, test::kFixtureKey, test::kFixtureIv);
    ASSERT_TRUE(file.Ok()) << file.error;
    // PKCS #7 adds 1 to 8 bytes, so the size is a multiple of the 8-byte block even when the
    // plaintext already was.
    EXPECT_EQ(file.value.size() % 8, 0u);
    const auto read = EncryptedTable::Read(file.value, test::kFixtureKey, test::kFixtureIv);
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_EQ(read.value, table) << name;
    // Shows that the key given to Write was really used.
    EXPECT_FALSE(EncryptedTable::Read(file.value, "ABCDEFGH", test::kFixtureIv).Ok());
  }
}

}  // namespace
}  // namespace kst
