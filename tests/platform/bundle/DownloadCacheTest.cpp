/*
 * Exercises a disk cache that keeps each downloaded bundle in a directory named after it, in a
 * file named after its content hash. A typical test builds a small bundle in memory, hashes it,
 * passes name, hash and bytes to Store, and then compares what Has, Load and the byte count say
 * with what lies on the disk. Refusals show up both as a false or null result and as error lines.
 * The log is shared by the whole process, so the fixture empties it before each test, and loops
 * that count lines empty it again for each case.
 */
#include "platform/bundle/DownloadCache.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/ContentHash.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace kst {
namespace {

namespace fs = std::filesystem;

// The text is the one thing that varies, so two calls with different texts give two valid bundles
// with different hashes.
std::vector<std::uint8_t> MakeBundle(std::string_view text) {
  BundleWriter w;
  w.Add("LOWRES_Scene", AssetKind::Scene, text);
  return w.Write();
}

class DownloadCacheTest : public ::testing::Test {
 protected:
  // The tests provoke errors on purpose, so echoing is off, and lines left by earlier tests would
  // upset the exact counts checked here.
  void SetUp() override {
    Log::SetEcho(false);
    Log::Clear();
  }
  // Echoing is a process-wide setting that would outlast the test, so it is switched on again.
  void TearDown() override { Log::SetEcho(true); }

  // Every regular file below the temporary folder (inside or outside the cache).
  std::vector<fs::path> FilesEverywhere() const {
    std::vector<fs::path> files;
    // The walk starts at dir_ and not at cacheDir_, so a file written for a name such as
    // ../escape, which would land beside the cache, is found too.
    for (const auto& e : fs::recursive_directory_iterator(dir_.path())) {
      if (e.is_regular_file()) files.push_back(e.path());
    }
    return files;
  }

  test::TempDir dir_;
  // Must stay below dir_: members are initialized in the order of their declaration, and this
  // initializer reads dir_.
  fs::path cacheDir_ = dir_ / "cache";
};

TEST_F(DownloadCacheTest, StoresLoadsAndCountsBytes) {
  DownloadCache cache(cacheDir_);
  ASSERT_TRUE(cache.ready());
  EXPECT_EQ(cache.occupiedBytes(), 0u);
  auto bytes = MakeBundle(R"({"v": 1})");
  auto hash = ContentHash::Of(bytes);
  // A plain miss gives false or null and is no error: the log is still expected to be empty after
  // these calls.
  EXPECT_FALSE(cache.Has("loader_x", hash));
  EXPECT_EQ(cache.Load("loader_x", hash), nullptr);

  ASSERT_TRUE(cache.Store("loader_x", hash, bytes));
  EXPECT_TRUE(cache.Has("loader_x", hash));
  EXPECT_EQ(cache.occupiedBytes(), bytes.size());
  // The entry is the bundle's bytes as they came, with nothing added, so the file size equals the
  // counted size.
  EXPECT_EQ(fs::file_size(cacheDir_ / "loader_x" / hash), bytes.size());
  auto bundle = cache.Load("loader_x", hash);
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->name(), "loader_x");
  EXPECT_EQ(bundle->Find("LOWRES_Scene")->text(), R"({"v": 1})");
  EXPECT_TRUE(Log::ErrorLines().empty());

  // A reopened cache finds the entry and its size again.
  DownloadCache reopened(cacheDir_);
  EXPECT_TRUE(reopened.Has("loader_x", hash));
  EXPECT_EQ(reopened.occupiedBytes(), bytes.size());
}

TEST_F(DownloadCacheTest, ANewVersionReplacesTheOldOne) {
  DownloadCache cache(cacheDir_);
  auto v1 = MakeBundle("1"), v2 = MakeBundle("22");
  ASSERT_TRUE(cache.Store("b", ContentHash::Of(v1), v1));
  ASSERT_TRUE(cache.Store("b", ContentHash::Of(v2), v2));
  EXPECT_FALSE(cache.Has("b", ContentHash::Of(v1)));
  EXPECT_TRUE(cache.Has("b", ContentHash::Of(v2)));
  // Equality with v2 alone shows that the bytes of v1 were taken off the total when its entry
  // went.
  EXPECT_EQ(cache.occupiedBytes(), v2.size());
  ASSERT_TRUE(cache.Store("b", ContentHash::Of(v2), v2));  // storing again changes nothing
  EXPECT_EQ(cache.occupiedBytes(), v2.size());
}

TEST_F(DownloadCacheTest, NeverStoresBytesThatFailTheChecks) {
  DownloadCache cache(cacheDir_);
  auto bytes = MakeBundle("x");
  // This is the hash of another valid bundle, so it is well formed and only the comparison with
  // the bytes can fail.
  auto other = ContentHash::Of(MakeBundle("y"));
  EXPECT_FALSE(cache.Store("b", other, bytes));
  ASSERT_EQ(Log::ErrorLines().size(), 1u);
  EXPECT_EQ(Log::ErrorLines()[0], "DownloadCache: not storing b: content hash is " +
                                      ContentHash::Of(bytes) + ", expected " + other);
  // Right hash, but the bytes are no bundle.
  std::vector<std::uint8_t> junk = {'n', 'o', 'p', 'e'};
  // The hash matches here, so the refusal has to come from reading the bytes as a bundle.
  EXPECT_FALSE(cache.Store("b", ContentHash::Of(junk), junk));
  EXPECT_EQ(Log::ErrorLines().back(),
            "DownloadCache: not storing b: bundle b: not a bundle (bad magic)");
  // A bundle cut short, stored under the hash of what arrived.
  std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 5);
  EXPECT_FALSE(cache.Store("b", ContentHash::Of(cut), cut));
  // A refused store may leave neither an entry nor a temporary file behind.
  EXPECT_TRUE(FilesEverywhere().empty());
  EXPECT_EQ(cache.occupiedBytes(), 0u);
}

TEST_F(DownloadCacheTest, HostileNamesAndHashesAreRefusedAndLogged) {
  DownloadCache cache(cacheDir_);
  auto bytes = MakeBundle("x");
  auto hash = ContentHash::Of(bytes);
  // The length given for the name with the zero byte keeps all three characters, where a plain
  // literal would end after the a. The last name consists of harmless letters, so its 201
  // characters are the reason for refusing it.
  const std::string names[] = {"",
                               "..",
                               ".",
                               "../escape",
                               "a/b",
                               "a\\b",
                               "/etc/passwd",
                               "c:evil",
                               ".hidden",
                               "a..b",
                               std::string("a\0b", 3),
                               "tab\there",
                               std::string(201, 'n')};
  for (const auto& name : names) {
    Log::Clear();
    EXPECT_FALSE(cache.Store(name, hash, bytes)) << name;
    EXPECT_FALSE(cache.Has(name, hash)) << name;
    EXPECT_EQ(cache.Load(name, hash), nullptr) << name;
    // Store, Has and Load each log one line for an unusable name, which makes three. ASSERT stops
    // here on a mismatch, because the next check reads element 0.
    ASSERT_EQ(Log::ErrorLines().size(), 3u) << name;
    EXPECT_TRUE(
        Log::ErrorLines()[0].starts_with("DownloadCache: store refused: unusable bundle name"))
        << Log::ErrorLines()[0];
  }
  // The three texts break the form in different ways: path characters, the right length with wrong
  // letters, and 31 digits in place of 32.
  for (const std::string& hashText :
       {std::string("../../x"), std::string(32, 'G'), hash.substr(1)}) {
    Log::Clear();
    EXPECT_FALSE(cache.Store("b", hashText, bytes));
    EXPECT_EQ(Log::ErrorLines().size(), 1u);
  }
  EXPECT_EQ(Log::ErrorLines().back().find('\0'), std::string::npos);
  EXPECT_TRUE(FilesEverywhere().empty());
  // Plain names and variant names pass.
  EXPECT_TRUE(cache.Store("textures.hd", hash, bytes));
  // The same content may be stored under a second name, since entries are kept by name.
  EXPECT_TRUE(cache.Store("loader_grandcanyon", hash, bytes));
}

TEST_F(DownloadCacheTest, ClearingIsRefusedWhileBundlesAreInUse) {
  DownloadCache cache(cacheDir_);
  auto bytes = MakeBundle("x");
  auto hash = ContentHash::Of(bytes);
  ASSERT_TRUE(cache.Store("b", hash, bytes));

  auto inUse = cache.Load("b", hash);
  auto shared = inUse;
  // The count is of bundles and not of pointers: two shared pointers to one loaded bundle still
  // count as one.
  EXPECT_EQ(cache.inUseCount(), 1);
  EXPECT_FALSE(cache.Clear());
  EXPECT_EQ(Log::ErrorLines().back(), "DownloadCache: not cleared: 1 cached bundle(s) in use");
  EXPECT_TRUE(cache.Has("b", hash));
  inUse.reset();
  EXPECT_FALSE(cache.Clear());  // the copy still holds it
  shared.reset();
  EXPECT_EQ(cache.inUseCount(), 0);

  // Marking blocks clearing by name alone, without a loaded bundle. Each mark needs its own
  // release, and a release without a mark ends the process.
  cache.MarkInUse("b");
  EXPECT_FALSE(cache.Clear());
  cache.ReleaseInUse("b");
  EXPECT_TRUE(cache.Clear());
  EXPECT_FALSE(cache.Has("b", hash));
  EXPECT_EQ(cache.occupiedBytes(), 0u);
  // Clearing removes the entries but keeps the cache directory itself.
  EXPECT_TRUE(fs::is_directory(cacheDir_));
}

TEST_F(DownloadCacheTest, BundlesMayOutliveTheCache) {
  auto bytes = MakeBundle("x");
  auto hash = ContentHash::Of(bytes);
  std::shared_ptr<const Bundle> kept;
  {
    DownloadCache cache(cacheDir_);
    ASSERT_TRUE(cache.Store("b", hash, bytes));
    kept = cache.Load("b", hash);
  }
  EXPECT_EQ(kept->Find("LOWRES_Scene")->text(), "x");
  // The last reference goes after the cache is destroyed, so the in-use bookkeeping behind Load
  // must not reach back into the cache object.
  kept.reset();
}

TEST_F(DownloadCacheTest, DamagedEntriesAreRemovedAndLeftoversCleaned) {
  auto bytes = MakeBundle("x");
  auto hash = ContentHash::Of(bytes);
  {
    // The inner scope closes this cache before its files are changed, so the one below has to
    // learn everything from the disk.
    DownloadCache cache(cacheDir_);
    ASSERT_TRUE(cache.Store("b", hash, bytes));
  }
  // Damage the stored file and leave a temporary file as an interrupted store would.
  fs::resize_file(cacheDir_ / "b" / hash, bytes.size() - 3);
  std::ofstream(cacheDir_ / "b" / ".half.tmp") << "partial";
  DownloadCache cache(cacheDir_);
  // Nothing has been called on the new cache yet, so it is the constructor that removes the
  // leftover.
  EXPECT_FALSE(fs::exists(cacheDir_ / "b" / ".half.tmp"));
  // Opening counts file sizes without checking content: the damaged entry counts with its
  // shortened size until Load finds the damage and removes it.
  EXPECT_EQ(cache.occupiedBytes(), bytes.size() - 3);
  EXPECT_EQ(cache.Load("b", hash), nullptr);
  EXPECT_TRUE(
      Log::ErrorLines().back().starts_with("DownloadCache: removed damaged entry b/" + hash));
  EXPECT_FALSE(cache.Has("b", hash));
  EXPECT_EQ(cache.occupiedBytes(), 0u);
}

// The name promises the content: another valid bundle put in place of an entry (the 4K map
// replaced by the borders imagery, say) is refused and removed like damage, so that the right
// bundle is downloaded again.
TEST_F(DownloadCacheTest, AnEntryReplacedByAnotherValidBundleIsRemoved) {
  const auto bytes = MakeBundle("the right one");
  const auto other = MakeBundle("another one");
  const auto hash = ContentHash::Of(bytes);
  DownloadCache cache(cacheDir_);
  ASSERT_TRUE(cache.Store("b", hash, bytes));
  // The stream is a temporary that is destroyed at the end of this statement, which flushes and
  // closes the file before Load reads it. Binary mode keeps newline bytes from being translated on
  // platforms that do so.
  std::ofstream(cacheDir_ / "b" / hash, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(other.data()), std::streamsize(other.size()));
  EXPECT_EQ(cache.Load("b", hash), nullptr);
  ASSERT_FALSE(Log::ErrorLines().empty());
  EXPECT_EQ(Log::ErrorLines().back(), "DownloadCache: removed damaged entry b/" + hash +
                                          ": its content hash is " + ContentHash::Of(other));
  EXPECT_FALSE(cache.Has("b", hash));
}

// A store that cannot be renamed into place says why (not "Success").
TEST_F(DownloadCacheTest, AFailedStoreGivesTheReason) {
  const auto bytes = MakeBundle("x");
  const auto hash = ContentHash::Of(bytes);
  DownloadCache cache(cacheDir_);
  // A non-empty directory where the entry goes.
  fs::create_directories(cacheDir_ / "b" / hash / "in-the-way");
  EXPECT_FALSE(cache.Store("b", hash, bytes));
  ASSERT_FALSE(Log::ErrorLines().empty());
  const std::string& line = Log::ErrorLines().back();
  EXPECT_EQ(
      line.rfind("DownloadCache: cannot store " + (cacheDir_ / "b" / hash).string() + ": ", 0), 0u)
      << line;
  // With libstdc++ on Linux an error code that holds no error reads "Success", so that word would
  // mean the reason was taken from the wrong place.
  EXPECT_EQ(line.find("Success"), std::string::npos) << line;
  EXPECT_EQ(cache.occupiedBytes(), 0u);
}

TEST_F(DownloadCacheTest, UnusableDirectoryIsNotReady) {
  // A regular file as the parent makes creating the directory fail whatever the user's rights are,
  // which removed permissions would not do for root.
  std::ofstream(dir_ / "file") << "not a directory";
  DownloadCache cache(dir_ / "file" / "cache");
  EXPECT_FALSE(cache.ready());
  auto bytes = MakeBundle("x");
  EXPECT_FALSE(cache.Store("b", ContentHash::Of(bytes), bytes));
  EXPECT_FALSE(cache.Clear());
}

// EXPECT_DEATH runs the statement in a child process and matches the text against its standard
// error, so the message must be written there before the process ends.
TEST(DownloadCacheDeathTest, ReleasingAnUnmarkedNameIsACallersBug) {
  test::TempDir dir;
  DownloadCache cache(dir.path());
  EXPECT_DEATH(cache.ReleaseInUse("b"), "DownloadCache::ReleaseInUse: bundle not marked in use");
}

}  // namespace
}  // namespace kst
