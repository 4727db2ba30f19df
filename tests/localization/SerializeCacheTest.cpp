// The serialisation service and the application state's wrappers, on the language files made
// by an independent .NET-compatible serializer and on files of our own.
#include "localization/SerializeCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ApplicationData.h"
#include "platform/core/Log.h"
#include "platform/crypto/DesCbc.h"
#include "platform/serial/LocalizationFixtures.h"
#include "platform/serial/StringTable.h"
#include "support/TempDir.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

// The pointer form of any_cast gives null for an empty any or one that holds another type, where
// the reference form would throw. The tests therefore assert that the pointer is not null before
// they read through it. It points into the given any, so that object has to outlive it.
const StringTable* AsTable(const std::any& object) {
  return std::any_cast<StringTable>(&object);
}

std::string Fixture(const std::string& name) {
  return (LocalizationFixtureDir() / name).string();
}

// Each test starts with an empty log, a cache of its own without formatters and a fresh temporary
// directory. The counts of log lines and of formatters below rely on this.
class SerializeCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::Clear(); }
  SerializeCache cache_;
  TempDir temp_;
};

// Each encrypted fixture is read twice, by path and as bytes already in memory, and both results
// are held against the same JSON table. A difference between the two routes would thus show even
// if one of them were right. The plain stream goes through the same pair of routes without a key.
TEST_F(SerializeCacheTest, TheFixturesDecodeToTheirTablesFromFilesAndByteArrays) {
  for (const char* name : {"small", "unicode"}) {
    const StringTable expected = FixtureTable(std::string(name) + ".json");
    const std::string file = Fixture(std::string(name) + ".crypt");
    const std::any fromFile =
        cache_.DeserializeEncrypted(file, typeid(StringTable), kFixtureKey, kFixtureIv);
    ASSERT_NE(AsTable(fromFile), nullptr) << name;
    EXPECT_EQ(*AsTable(fromFile), expected) << name;
    const auto bytes = ReadFileBytes(file);
    const std::any fromBytes =
        cache_.DeserializeByteArrayEncrypted(bytes, typeid(StringTable), kFixtureKey, kFixtureIv);
    ASSERT_NE(AsTable(fromBytes), nullptr) << name;
    EXPECT_EQ(*AsTable(fromBytes), expected) << name;
  }
  const StringTable plain = FixtureTable("plain_small.json");
  const std::any fromPlainFile =
      cache_.Deserialize(Fixture("plain_small.nrbf"), typeid(StringTable));
  ASSERT_NE(AsTable(fromPlainFile), nullptr);
  EXPECT_EQ(*AsTable(fromPlainFile), plain);
  const std::any fromPlainBytes =
      cache_.DeserializeByteArray(ReadFixture("plain_small.nrbf"), typeid(StringTable));
  ASSERT_NE(AsTable(fromPlainBytes), nullptr);
  EXPECT_EQ(*AsTable(fromPlainBytes), plain);
  // Comparing with an empty list, and not just asking for empty(), makes a failure print the lines
  // that were logged.
  EXPECT_EQ(Log::ErrorLines(), std::vector<std::string>{});
}

TEST_F(SerializeCacheTest, FailuresGiveNothingAndOneErrorLineNamingTheSource) {
  const std::string directory = temp_.path().string();
  const auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = (temp_ / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  };
  auto shortCipher = ReadFixture("small.crypt");
  // DES works in blocks of eight bytes, so cutting exactly eight leaves a length the cipher still
  // accepts. What is lost is the block with the padding; the block before it, which now comes
  // last, ends in table data, and the padding check is what refuses it.
  shortCipher.resize(shortCipher.size() - 8);
  const std::string truncated = write("truncated.crypt", shortCipher);
  // Well encrypted, but the stream inside stops in the middle of the keys.
  auto halfStream = ReadFixture("plain_small.nrbf");
  halfStream.resize(halfStream.size() / 2);
  // The half stream is encrypted under the right key and vector, so decryption and padding both
  // succeed. Only then can the error come from the stream reader, which this case is about.
  const DesCbc cipher(DesCbc::BlockFromText(kFixtureKey).value,
                      DesCbc::BlockFromText(kFixtureIv).value);
  const std::string damaged = write("damaged.crypt", cipher.Encrypt(halfStream).value);
  // One failing read: the file with its key and vector, and a part of the message that shows which
  // stage refused it (key, vector, padding, stream or file).
  struct Case {
    const char* what;
    std::string file;
    const char* key;
    const char* iv;
    const char* expectedPart;
  };
  // The cases fail at different stages. DES needs eight bytes each for key and vector, so seven or
  // nine characters cannot form a block. A wrong key of the right length is noticed only by the
  // padding.
  const Case cases[] = {
      {"wrong key", Fixture("wrongkey.crypt"), kFixtureKey, kFixtureIv, "padding"},
      // A wrong vector garbles only the first block, so the stream's header is what fails.
      {"wrong vector", Fixture("small.crypt"), kFixtureKey, "00000000", "NRBF"},
      {"key of seven characters", Fixture("small.crypt"), "QWMZRTP", kFixtureIv, "key"},
      {"vector of nine characters", Fixture("small.crypt"), kFixtureKey, "407192630",
       "initialisation vector"},
      {"ciphertext cut by a block", truncated, kFixtureKey, kFixtureIv, "padding"},
      {"damaged stream", damaged, kFixtureKey, kFixtureIv, "NRBF: the stream ends"},
      {"plain stream read as ciphertext", Fixture("plain_small.nrbf"), kFixtureKey, kFixtureIv, ""},
      {"a directory", directory, kFixtureKey, kFixtureIv, "not a regular file"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that the single line asked for below belongs to this file and not
    // to the one before.
    Log::Clear();
    const std::any object = cache_.DeserializeEncrypted(c.file, typeid(StringTable), c.key, c.iv);
    EXPECT_FALSE(object.has_value()) << c.what;
    ASSERT_EQ(Log::ErrorLines().size(), 1u) << c.what;
    const std::string& line = Log::ErrorLines()[0];
    // The prefix is the same for every failure: the type under its .NET name, then the path, then
    // a colon. The reason follows, and it alone differs from case to case.
    EXPECT_TRUE(line.starts_with(
        "SerializeCache: cannot read a System.Collections.Hashtable from " + c.file + ": "))
        << line;
    EXPECT_NE(line.find(c.expectedPart), std::string::npos) << c.what << ": " << line;
  }
  // Ciphertext read as a plain stream, and an empty byte array.
  Log::Clear();
  // The mirror of the plain stream read as ciphertext: without decryption the first bytes are no
  // stream header, and this too must end in an empty result with one line.
  EXPECT_FALSE(cache_.Deserialize(Fixture("small.crypt"), typeid(StringTable)).has_value());
  EXPECT_EQ(Log::ErrorLines().size(), 1u);
  Log::Clear();
  EXPECT_FALSE(cache_.DeserializeByteArray({}, typeid(StringTable)).has_value());
  ASSERT_EQ(Log::ErrorLines().size(), 1u);
  // There is no path to name here, so the message gives the kind of source instead.
  EXPECT_NE(Log::ErrorLines()[0].find("from a byte array: NRBF"), std::string::npos);
}

// A file that does not exist is told apart from one that cannot be read: the result is empty as
// well, but neither an error nor an ordinary line is logged. Code that tries an optional file has
// to look at the result, since the log stays silent.
TEST_F(SerializeCacheTest, AMissingFileGivesNothingWithoutALogLine) {
  const std::string missing = (temp_ / "loka.it.crypt").string();
  EXPECT_FALSE(cache_.DeserializeEncrypted(missing, typeid(StringTable), kFixtureKey, kFixtureIv)
                   .has_value());
  EXPECT_FALSE(cache_.Deserialize(missing, typeid(StringTable)).has_value());
  EXPECT_TRUE(Log::ErrorLines().empty());
  EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(SerializeCacheTest, SerializeWritesWhatDeserializeReadsAndTruncatesTheFile) {
  const std::string file = (temp_ / "table.bin").string();
  const StringTable big = FixtureTable("unicode.json");
  const StringTable small = {{"A", "1"}};
  // The larger table goes first on purpose. If the second write did not cut the file, the tail of
  // the first would stay behind the small table and the size would not shrink.
  cache_.Serialize(std::any(big), typeid(StringTable), file);
  // Taken before the second write, because both writes go to the same path.
  const auto bigSize = fs::file_size(file);
  cache_.Serialize(std::any(small), typeid(StringTable), file);
  EXPECT_LT(fs::file_size(file), bigSize);
  const std::any back = cache_.Deserialize(file, typeid(StringTable));
  ASSERT_NE(AsTable(back), nullptr);
  EXPECT_EQ(*AsTable(back), small);
  EXPECT_TRUE(Log::ErrorLines().empty());

  // The parent directories do not exist and are not created. Serialize returns nothing, so the
  // error line is the only sign of the failed write.
  cache_.Serialize(std::any(small), typeid(StringTable), (temp_ / "no" / "such" / "dir").string());
  ASSERT_EQ(Log::ErrorLines().size(), 1u);
  EXPECT_TRUE(Log::ErrorLines()[0].starts_with("SerializeCache: cannot write"));
}

// The test compares addresses, not just counts: a reference from GetSerializer has to stay valid
// and keep naming the same formatter while the cache goes on working. Reading from a file and from
// bytes uses that formatter too, so the count stays at one.
TEST_F(SerializeCacheTest, OneFormatterPerTypeIsMadeOnFirstUseAndReused) {
  EXPECT_EQ(cache_.serializerCount(), 0u);
  const BinaryFormatter& first = cache_.GetSerializer(typeid(StringTable));
  EXPECT_EQ(cache_.serializerCount(), 1u);
  EXPECT_EQ(&cache_.GetSerializer(typeid(StringTable)), &first);
  cache_.DeserializeEncrypted(Fixture("small.crypt"), typeid(StringTable), kFixtureKey, kFixtureIv);
  cache_.DeserializeByteArray(ReadFixture("plain_small.nrbf"), typeid(StringTable));
  EXPECT_EQ(cache_.serializerCount(), 1u);
  EXPECT_EQ(&cache_.GetSerializer(typeid(StringTable)), &first);
  EXPECT_EQ(&SerializeCache::Instance(), &SerializeCache::Instance());
}

// Unlike a bad file, a wrong type ends the process: a type that has no stream layout, or an object
// (here an int) that does not match the type given with it. EXPECT_DEATH runs its statement in a
// child process, so the cache of this test is not changed by it.
TEST_F(SerializeCacheTest, ATypeWithoutAStreamLayoutIsACallersBug) {
  EXPECT_DEATH(cache_.GetSerializer(typeid(int)), "SerializeCache::GetSerializer");
  EXPECT_DEATH(cache_.Serialize(std::any(3), typeid(StringTable), (temp_ / "x").string()),
               "SerializeCache::Serialize");
}

// The wrappers are called on an application state created without a scene. First a table is saved
// and loaded again, then the remaining four loaders each read a fixture that holds the same title.
TEST_F(SerializeCacheTest, TheApplicationStateWrappersForwardToTheSharedCache) {
  ApplicationData ado;
  const StringTable small = FixtureTable("small.json");
  const std::string file = (temp_ / "saved.bin").string();
  const auto crypt = ReadFixture("small.crypt");

  ado.SaveBinarySerializationFile(std::any(small), file, typeid(StringTable));
  const std::any loaded = ado.LoadBinarySerializationFile(file, typeid(StringTable));
  ASSERT_NE(AsTable(loaded), nullptr);
  EXPECT_EQ(*AsTable(loaded), small);

  // The braces make a temporary list that lives until the loop ends, so the pointers from AsTable
  // stay valid within each pass.
  for (const std::any& object :
       {ado.LoadBinarySerializationFileEncrypted(Fixture("small.crypt"), typeid(StringTable),
                                                 kFixtureKey, kFixtureIv),
        ado.LoadBinarySerializationByteArrayEncrypted(crypt, typeid(StringTable), kFixtureKey,
                                                      kFixtureIv),
        ado.LoadBinarySerializationObjectEncrypted(std::any(crypt), typeid(StringTable),
                                                   kFixtureKey, kFixtureIv),
        ado.LoadBinarySerializationByteArray(ReadFixture("plain_small.nrbf"),
                                             typeid(StringTable))}) {
    ASSERT_NE(AsTable(object), nullptr);
    EXPECT_EQ(AsTable(object)->at("app.title"), "Localization Demo");
  }
  EXPECT_TRUE(Log::ErrorLines().empty());
  // The shared cache lives as long as the process and other tests may have used it, so the count
  // can only be bounded from below.
  EXPECT_GE(SerializeCache::Instance().serializerCount(), 1u);
}

// Nothing at all and the wrong thing are treated differently. An empty any, as from a load that
// gave no content, is logged and yields an empty result; an any that holds something other than a
// byte array ends the process.
TEST_F(SerializeCacheTest, TheObjectWrapperTakesAByteArrayOrNothing) {
  ApplicationData ado;
  const std::any nothing = ado.LoadBinarySerializationObjectEncrypted(
      std::any(), typeid(StringTable), kFixtureKey, kFixtureIv);
  EXPECT_FALSE(nothing.has_value());
  ASSERT_EQ(Log::ErrorLines().size(), 1u);
  EXPECT_NE(Log::ErrorLines()[0].find("from nothing"), std::string::npos);
  // The pattern leaves the type's name open, because the name that C++ gives a type depends on the
  // compiler.
  EXPECT_DEATH(ado.LoadBinarySerializationObjectEncrypted(
                   std::any(std::string("bytes")), typeid(StringTable), kFixtureKey, kFixtureIv),
               "LoadBinarySerializationObjectEncrypted: the content is a .*, not a byte array");
}

}  // namespace
}  // namespace kst::test
