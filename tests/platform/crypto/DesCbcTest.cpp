/*
 * Checks DES in CBC mode with PKCS #7 padding against fixture files and against blocks built here.
 * Text becomes an eight-byte key or initialization vector through BlockFromText, a cipher is made
 * from the two, and Encrypt and Decrypt return either a value or an error text. Failures are told
 * apart by a word in that text, so rewording a message can break a test.
 */
#include "platform/crypto/DesCbc.h"

#include <gtest/gtest.h>

#include <numeric>

#include "platform/serial/LocalizationFixtures.h"
#include "support/CaseName.h"

namespace kst {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes the values without asking whether the conversion worked, so the key text must have exactly
// eight characters.
DesCbc FixtureCipher(const char* keyText = test::kFixtureKey) {
  return DesCbc(DesCbc::BlockFromText(keyText).value,
                DesCbc::BlockFromText(test::kFixtureIv).value);
}

TEST(DesCbc, DecryptsAndEncryptsTheFixtureByteForByte) {
  const Bytes cipher = test::ReadFixture("small.crypt");
  const Bytes plain = test::ReadFixture("plain_small.nrbf");
  ASSERT_FALSE(cipher.empty());
  const auto decrypted = FixtureCipher().Decrypt(cipher);
  ASSERT_TRUE(decrypted.Ok()) << decrypted.error;
  EXPECT_EQ(decrypted.value, plain);
  // With the same key and initialization vector CBC gives the same output each time, so the
  // ciphertext can be compared byte for byte.
  const auto encrypted = FixtureCipher().Encrypt(plain);
  ASSERT_TRUE(encrypted.Ok()) << encrypted.error;
  EXPECT_EQ(encrypted.value, cipher);
}

// A wrong key still yields bytes, and the padding check is what reports it. Random bytes end in
// valid padding about once in 256 times, so the fixture has to be one where they don't.
TEST(DesCbc, WrongKeyFailsOnPaddingAndTheRightOneDecrypts) {
  const Bytes cipher = test::ReadFixture("wrongkey.crypt");
  const auto wrong = FixtureCipher().Decrypt(cipher);
  ASSERT_FALSE(wrong.Ok());
  EXPECT_NE(wrong.error.find("padding"), std::string::npos) << wrong.error;
  const auto right = FixtureCipher("ABCDEFGH").Decrypt(cipher);
  ASSERT_TRUE(right.Ok()) << right.error;
  EXPECT_EQ(right.value, test::ReadFixture("plain_small.nrbf"));
}

TEST(DesCbc, ParityBitsOfTheKeyAreIgnored) {
  // Every byte of the key with its low (parity) bit flipped is the same DES key.
  auto key = DesCbc::BlockFromText(test::kFixtureKey).value;
  // DES uses the upper seven bits of each key byte, so this changes every byte but not the key
  // schedule.
  for (auto& b : key) b ^= 0x01;
  const DesCbc flipped(key, DesCbc::BlockFromText(test::kFixtureIv).value);
  ASSERT_TRUE(flipped.KeyUsable());
  const auto decrypted = flipped.Decrypt(test::ReadFixture("small.crypt"));
  ASSERT_TRUE(decrypted.Ok()) << decrypted.error;
  EXPECT_EQ(decrypted.value, test::ReadFixture("plain_small.nrbf"));
}

// The 4 weak and 12 semi-weak DES keys, which .NET refuses.
const std::uint64_t kWeakKeys[] = {
    0x0101010101010101, 0xFEFEFEFEFEFEFEFE, 0x1F1F1F1F0E0E0E0E, 0xE0E0E0E0F1F1F1F1,
    0x01FE01FE01FE01FE, 0xFE01FE01FE01FE01, 0x1FE01FE00EF10EF1, 0xE01FE01FF10EF10E,
    0x01E001E001F101F1, 0xE001E001F101F101, 0x1FFE1FFE0EFE0EFE, 0xFE1FFE1FFE0EFE0E,
    0x011F011F010E010E, 0x1F011F010E010E01, 0xE0FEE0FEF1FEF1FE, 0xFEE0FEE0FEF1FEF1,
};

TEST(DesCbc, RefusesWeakAndSemiWeakKeysWhateverTheirParity) {
  const DesCbc::Block iv{};
  for (std::uint64_t k : kWeakKeys) {
    for (std::uint8_t parity : {0x00, 0x01}) {
      DesCbc::Block key;
      // Takes the bytes from the highest down: 0x1FE01FE00EF10EF1 gives 1F first and F1 last. The
      // XOR turns a key of 01 bytes into one of 00 bytes, so the check has to ignore parity bits
      // when it compares.
      for (int i = 0; i < 8; ++i) key[i] = static_cast<std::uint8_t>(k >> (56 - 8 * i)) ^ parity;
      const DesCbc cipher(key, iv);
      EXPECT_FALSE(cipher.KeyUsable()) << std::hex << k;
      const auto encrypted = cipher.Encrypt(Bytes{1, 2, 3});
      ASSERT_FALSE(encrypted.Ok());
      EXPECT_NE(encrypted.error.find("weak"), std::string::npos);
      // One whole block is a valid length, so the key is the only reason left for refusing it.
      EXPECT_FALSE(cipher.Decrypt(Bytes(8, 0)).Ok());
    }
  }
  // One bit away from a weak key (not a parity bit) is an ordinary key.
  EXPECT_TRUE(DesCbc(DesCbc::Block{0x03, 1, 1, 1, 1, 1, 1, 1}, iv).KeyUsable());
}

struct TextCase {
  const char* name;
  const char* text;
  bool ok;
  // Empty in the rows that must fail, where it is not read.
  const char* bytes;  // the expected eight bytes
};

// Characters are counted, not bytes: seven letters and a two-byte character make nine bytes but
// eight characters. Each character outside ASCII becomes one question mark, even one that would
// take two units in UTF-16.
const TextCase kTextCases[] = {
    {"Ascii", "QWMZRTPL", true, "QWMZRTPL"},
    {"Digits", "40719263", true, "40719263"},
    {"NonAscii", "QWMZRTP\xC3\xA9", true, "QWMZRTP?"},  // non-ASCII character
    {"OutsideTheBmp", "QWMZRTP\xF0\x9F\x8E\x89", true,
     "QWMZRTP?"},                                        // one character outside the BMP
    {"IllFormedByte", "QWMZRTP\xFF", true, "QWMZRTP?"},  // ill-formed byte
    {"SevenCharacters", "QWMZRTP", false, ""},
    {"NineCharacters", "QWMZRTPLX", false, ""},
    {"Empty", "", false, ""},
};

class DesBlockFromText : public testing::TestWithParam<TextCase> {};

TEST_P(DesBlockFromText, GivesTheAsciiBytesOfEightCharacters) {
  const TextCase& c = GetParam();
  const auto block = DesCbc::BlockFromText(c.text);
  // Stops on a mismatch, so the value is not read from a failed conversion.
  ASSERT_EQ(block.Ok(), c.ok) << block.error;
  if (c.ok) {
    EXPECT_EQ(std::string(block.value.begin(), block.value.end()), c.bytes);
  } else {
    EXPECT_NE(block.error.find("8 characters"), std::string::npos) << block.error;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DesBlockFromText, testing::ValuesIn(kTextCases), test::CaseName());

TEST(DesCbc, PadsEveryLengthWithOneToEightBytesAndRoundTrips) {
  const DesCbc cipher = FixtureCipher();
  // The lengths run from empty to one byte past two blocks, so they include both sides of each
  // block boundary.
  for (std::size_t n = 0; n <= 17; ++n) {
    Bytes plain(n);
    std::iota(plain.begin(), plain.end(), std::uint8_t{1});
    const auto encrypted = cipher.Encrypt(plain);
    ASSERT_TRUE(encrypted.Ok());
    // Padding is added even when the text fills its blocks: 7 bytes become 8, but 8 become 16.
    EXPECT_EQ(encrypted.value.size(), (n / 8 + 1) * 8) << n;
    const auto decrypted = cipher.Decrypt(encrypted.value);
    ASSERT_TRUE(decrypted.Ok()) << decrypted.error;
    EXPECT_EQ(decrypted.value, plain);
  }
}

struct PaddingCase {
  const char* name;
  DesCbc::Block lastBlock;  // the last plaintext block as decrypted
  int plainLength;          // -1: the padding must be refused
};

// The last byte gives the padding length, and that many bytes must hold the same value. Three 3s
// leave 16 - 3 = 13 bytes, and a block of 8s leaves 8. Nine is refused although all bytes agree,
// because padding is at most one block, and a final 4 with only two 4s is refused as well.
const PaddingCase kPaddingCases[] = {
    {"one_byte", {9, 9, 9, 9, 9, 9, 9, 1}, 15},
    {"three_bytes", {9, 9, 9, 9, 9, 3, 3, 3}, 13},
    {"whole_block", {8, 8, 8, 8, 8, 8, 8, 8}, 8},
    {"zero", {1, 1, 1, 1, 1, 1, 1, 0}, -1},
    {"longer_than_a_block", {9, 9, 9, 9, 9, 9, 9, 9}, -1},
    {"unequal_bytes", {9, 9, 9, 9, 9, 9, 3, 2}, -1},
    {"one_short", {9, 9, 9, 9, 9, 9, 4, 4}, -1},
};

class DesPadding : public testing::TestWithParam<PaddingCase> {};

TEST_P(DesPadding, IsCheckedByteForByte) {
  const PaddingCase& c = GetParam();
  const DesCbc cipher = FixtureCipher();
  // Encrypting two whole blocks gives three; dropping the third (pure padding) leaves a
  // ciphertext whose decrypted last block is the one under test.
  Bytes plain(16, 0x41);
  std::copy(c.lastBlock.begin(), c.lastBlock.end(), plain.begin() + 8);
  auto encrypted = cipher.Encrypt(plain).value;
  // In CBC a block's decryption depends on itself and the block before it, so the first two
  // decrypt as before.
  encrypted.resize(16);
  const auto decrypted = cipher.Decrypt(encrypted);
  if (c.plainLength < 0) {
    ASSERT_FALSE(decrypted.Ok());
    EXPECT_NE(decrypted.error.find("padding"), std::string::npos) << decrypted.error;
  } else {
    ASSERT_TRUE(decrypted.Ok()) << decrypted.error;
    EXPECT_EQ(decrypted.value, Bytes(plain.begin(), plain.begin() + c.plainLength));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DesPadding, testing::ValuesIn(kPaddingCases), test::CaseName());

TEST(DesCbc, RefusesLengthsThatAreNotWholeBlocks) {
  const DesCbc cipher = FixtureCipher();
  const Bytes cipherText = test::ReadFixture("small.crypt");
  // Zero is refused too, since even an empty text encrypts to one block. 399 is one byte short of
  // 50 blocks, and the fixture must be at least that long for first(n) to be valid.
  for (std::size_t n : {0, 1, 7, 9, 399}) {
    const auto decrypted = cipher.Decrypt(std::span(cipherText).first(n));
    ASSERT_FALSE(decrypted.Ok()) << n;
    EXPECT_NE(decrypted.error.find("8-byte blocks"), std::string::npos) << decrypted.error;
  }
}

}  // namespace
}  // namespace kst
