// A language file with one byte changed: the cipher carries no check, so the byte garbles one
// block of eight. In the table's structure the file is refused; in a text it is reported as
// damaged and the rest of its texts stay in use. Never is it taken silently when the garbled
// block breaks the text's UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/ApplicationData.h"
#include "localization/Localization.h"
#include "localization/LokaTestScene.h"
#include "platform/core/Log.h"
#include "platform/crypto/DesCbc.h"
#include "platform/serial/LocalizationFixtures.h"
#include "support/CaseName.h"

namespace kst::test {
namespace {

constexpr int kFrench = 3;
constexpr const char* kFrenchFile = "loka/loka.fr.crypt";
// The text of the real vector whose bytes the second case damages.
constexpr const char* kDamagedId = "fr.accents";

// The plaintext of the fixture under the program's key.
std::vector<std::uint8_t> Plaintext(const std::vector<std::uint8_t>& cipher) {
  const auto key = DesCbc::BlockFromText(kFixtureKey);
  const auto iv = DesCbc::BlockFromText(kFixtureIv);
  auto plain = DesCbc(key.value, iv.value).Decrypt(cipher);
  EXPECT_TRUE(plain.Ok()) << plain.error;
  return plain.value;
}

// The first cipher byte whose change garbles only bytes of `text`: in CBC a changed byte of
// block n garbles plaintext block n and changes the same byte of block n + 1.
size_t OffsetInside(const std::vector<std::uint8_t>& plain, const std::string& text) {
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  const auto at = std::search(plain.begin(), plain.end(), bytes.begin(), bytes.end());
  EXPECT_NE(at, plain.end()) << "the vector holds the text";
  const size_t start = static_cast<size_t>(at - plain.begin());
  const size_t block = (start + DesCbc::kBlockSize - 1) / DesCbc::kBlockSize * DesCbc::kBlockSize;
  EXPECT_LE(block + 2 * DesCbc::kBlockSize, start + text.size()) << "the text spans two blocks";
  return block;
}

struct Flip {
  const char* name;
  // The cipher byte to change: a fixed one, or (when 0) the first inside the damaged text.
  size_t offset;
  bool refused;  // the file is refused (else it is used, with the damaged text reported)
};
constexpr Flip kFlips[] = {
    // The Hashtable's comparer record (0x0a at 0xcd) becomes no record type at all.
    {"InTheTablesStructure", 200, true},
    {"InsideAText", 0, false},
};

class DamagedLanguageFile : public ::testing::TestWithParam<Flip> {};

TEST_P(DamagedLanguageFile, IsRefusedOrReportedAndNeverTakenSilently) {
  const Flip& c = GetParam();
  LokaTestScene scene(RuntimePlatform::Linux);
  WriteLanguageFiles(scene.streamingAssets());
  std::vector<std::uint8_t> bytes = ReadFixture("unicode.crypt");
  const StringTable expected = FixtureTable("unicode.json");
  const size_t offset =
      c.offset ? c.offset : OffsetInside(Plaintext(bytes), expected.at(kDamagedId));
  ASSERT_LT(offset, bytes.size());
  bytes[offset] ^= 0xFF;
  const auto path = scene.streamingAssets() / kFrenchFile;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));

  scene.loader().LoadDB();
  const std::optional<StringTable>& french = scene.ado().LokaHT[kFrench];
  ASSERT_EQ(Log::ErrorLines().size(), 1u) << ::testing::PrintToString(Log::ErrorLines());
  const std::string& line = Log::ErrorLines().front();
  EXPECT_NE(line.find(path.string()), std::string::npos) << line;
  if (c.refused) {
    EXPECT_FALSE(french.has_value());
    return;
  }
  ASSERT_TRUE(french.has_value());
  EXPECT_NE(line.find(fmt::format("is damaged: 1 of its {} texts", expected.size())),
            std::string::npos)
      << line;
  // Only the damaged text differs.
  ASSERT_EQ(french->size(), expected.size());
  for (const auto& [id, text] : expected)
    EXPECT_EQ(french->at(id) == text, id != kDamagedId) << id << ": " << french->at(id);
  // The other languages are untouched.
  EXPECT_EQ(scene.ado().LokaHT[1]->at("APP_LANGUAGE"), "EN");
}

INSTANTIATE_TEST_SUITE_P(OneByte, DamagedLanguageFile, ::testing::ValuesIn(kFlips), CaseName());

}  // namespace
}  // namespace kst::test
