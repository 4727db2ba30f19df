// Special files and symbolic links planted in the data directory, as an unlucky user or another
// program could leave them: start-up neither blocks nor fills memory on them, and nothing the
// program stores, clears or removes reaches outside the data directory through a link.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "SettingsTestSupport.h"
#include "core/ApplicationData.h"
#include "core/AssetBundleManager.h"
#include "core/BundleManagerFixture.h"
#include "platform/core/Log.h"
#include "support/AllocationProbe.h"
#include "support/CaseName.h"
#include "support/MainScene.h"
#include "support/TempDir.h"
#include "ui/GUIControl.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

// A file that is missing or can't be opened reads as an empty string, so comparing the result with
// a non-empty text also detects a deleted file. Links are followed.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opening truncates the file and follows a link at path. The stream is a temporary, closed at the
// end of the statement, so the text is on file before the caller's next step.
void WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// What stands at the settings file's name.
enum class Planted { Fifo, LinkToZeroDevice, SparseFileOf4GiB, Directory };

struct SpecialFile {
  const char* name;
  Planted planted;
  const char* reason;  // what the error line gives as the reason
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SpecialFile; failures then show the case's name instead of its raw bytes.
void PrintTo(const SpecialFile& s, std::ostream* os) {
  *os << s.name;
}

// A failing ASSERT_EQ in here returns from this helper only; the calling test runs on.
void Plant(Planted planted, const fs::path& path) {
  switch (planted) {
    case Planted::Fifo:
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
      break;
    case Planted::LinkToZeroDevice:
      // Reading this device yields zero bytes without end, so a reader that waits for the end of
      // the file would never finish.
      fs::create_symlink("/dev/zero", path);
      break;
    case Planted::SparseFileOf4GiB:
      WriteAll(path, "ToggleAir=0\n");
      // Growing the file leaves a hole after the first line instead of writing 4 GiB. The cast
      // keeps the shift out of int, where it would overflow: 4 << 30 is 4294967296, the size the
      // expected reason quotes.
      fs::resize_file(path, std::uintmax_t{4} << 30);
      break;
    case Planted::Directory:
      fs::create_directory(path);
      break;
  }
}

class SpecialSettingsFileTest : public ::testing::TestWithParam<SpecialFile> {};

TEST_P(SpecialSettingsFileTest, StartUpEndsWithALineAndEveryOptionKeepsItsValue) {
  MainScene scene;
  Plant(GetParam().planted, scene.settingsPath());
  // The probe starts after planting and before loading, so it covers the whole start-up. Where it
  // is unavailable, only the memory bound goes unchecked.
  std::optional<AllocationProbe> probe;
  if (AllocationProbe::Available()) probe.emplace();
  scene.Load();
  ASSERT_TRUE(scene.StartUp());
  ApplicationData& ado = *ApplicationData::GetADO();
  // Unlike a missing file, which switches the one-finger control on, an unreadable one leaves that
  // option alone too. The sparse file's valid first line must not be applied either.
  EXPECT_EQ(ReadWidgets(ado), kSceneValues);
  ASSERT_FALSE(Log::ErrorLines().empty());
  const std::string& line = Log::ErrorLines().front();
  EXPECT_EQ(line.rfind("Settings file " + scene.settingsPath() + ": can't be read: ", 0), 0u)
      << line;
  EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
  if (probe) {
    // The bound is 16777216 bytes, 1/256 of the sparse file, so a buffer for the whole file would
    // exceed it.
    EXPECT_LT(probe->largest(), std::size_t{16} << 20);
  }
}

INSTANTIATE_TEST_SUITE_P(
    DataDirectory, SpecialSettingsFileTest,
    ::testing::Values(SpecialFile{"Fifo", Planted::Fifo, "is not a regular file"},
                      SpecialFile{"LinkToZeroDevice", Planted::LinkToZeroDevice,
                                  "is not a regular file"},
                      SpecialFile{"SparseFileOf4GiB", Planted::SparseFileOf4GiB,
                                  "is 4294967296 bytes, more than the 65536 allowed"},
                      SpecialFile{"Directory", Planted::Directory, "is not a regular file"}),
    CaseName());

// A link planted at a name the settings are written through.
struct PlantedLink {
  const char* name;
  const char* at;  // the link's name in the data directory
};

void PrintTo(const PlantedLink& p, std::ostream* os) {
  *os << p.name;
}

class SettingsLinkTest : public ::testing::TestWithParam<PlantedLink> {};

TEST_P(SettingsLinkTest, WritingReplacesTheLinkAndLeavesItsTargetAlone) {
  TempDir outside;
  const fs::path target = outside / "precious.txt";
  WriteAll(target, "not yours\n");
  MainScene scene;
  fs::create_symlink(target, fs::path(scene.dataDir()) / GetParam().at);
  scene.Load();
  ASSERT_TRUE(scene.StartUp());
  ApplicationData& ado = *ApplicationData::GetADO();
  // Moves the toggle away from the scene's value, so that the line looked for below can only come
  // from this write.
  ado.gc->OptionsToggleAir->SetIsOn(false);
  ado.WriteSettingsFile();
  EXPECT_EQ(ReadAll(target), "not yours\n");
  EXPECT_FALSE(fs::is_symlink(scene.settingsPath()));
  EXPECT_NE(scene.ReadSettings().find("ToggleAir=0\n"), std::string::npos);
  // exists() follows links, and the target was just found intact, so false means that the link
  // itself is gone, not merely dangling.
  EXPECT_FALSE(fs::exists(scene.settingsPath() + ".tmp"));
}

INSTANTIATE_TEST_SUITE_P(DataDirectory, SettingsLinkTest,
                         ::testing::Values(PlantedLink{"AtTheTemporaryName", "settings.text.tmp"},
                                           PlantedLink{"AtTheSettingsFile", "settings.text"}),
                         CaseName());

// The download cache and the offline manifest copy with links planted in their places: an
// outside directory holding files the cache would otherwise store into, sweep or delete.
class PlantedCacheLinkTest : public BundleManagerTest {
 protected:
  void SetUp() override {
    BundleManagerTest::SetUp();
    WriteAll(outside_ / ".leftover.tmp", "temporary-looking\n");
    WriteAll(outside_ / "other", "another version?\n");
    fs::create_directory(outside_ / "shared");
    WriteAll(outside_ / "shared" / "older", "older version?\n");
  }

  // Every file of the outside directory is still there, unchanged.
  void ExpectOutsideUntouched() {
    EXPECT_EQ(ReadAll(outside_ / ".leftover.tmp"), "temporary-looking\n");
    EXPECT_EQ(ReadAll(outside_ / "other"), "another version?\n");
    EXPECT_EQ(ReadAll(outside_ / "shared" / "older"), "older version?\n");
    // The reads above catch changed or deleted files; the count also catches a file added under a
    // new name.
    size_t files = 0;
    for (auto it = fs::recursive_directory_iterator(outside_.path());
         it != fs::recursive_directory_iterator(); ++it)
      files += it->is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 3u);
  }

  // Only builds the path, so each test decides whether a link or a real directory stands there
  // before StartOnline.
  fs::path cacheDir() const { return bed_.persistentDir() / "BundleCache"; }

  TempDir outside_;
};

TEST_F(PlantedCacheLinkTest, ACacheDirectoryThatIsALinkIsNotUsedNorSweptNorCleared) {
  fs::create_symlink(outside_.path(), cacheDir());
  StartOnline();
  auto op = LoadTemplate("tile_piece", "piece");
  EXPECT_TRUE(op->GetAssetObject()) << "the bundle is still downloaded and used";
  EXPECT_FALSE(AssetBundleManager::Cache().ready());
  EXPECT_TRUE(HasErrorLine("is a symbolic link, not a directory; the cache is not used"));
  EXPECT_FALSE(AssetBundleManager::Cache().Clear());
  ExpectOutsideUntouched();

  // The option that empties the cache at every start.
  bed_.StartRun();
  bed_.ado().CacheClearDownloads();
  // Lets some frames pass, so that clearing done after the call returns would show as well.
  bed_.Step(3);
  ExpectOutsideUntouched();
}

TEST_F(PlantedCacheLinkTest, ABundleFolderThatIsALinkReceivesNothingAndLosesNothing) {
  // The cache directory itself is real here, so only the folder of one bundle leads outside.
  fs::create_directories(cacheDir());
  fs::create_symlink(outside_ / "shared", cacheDir() / "shared");
  StartOnline();
  // Loading this level also fetches the bundle "shared" as a dependency, which is what makes the
  // cache try to store through the link.
  auto op = AssetBundleManager::LoadLevelAsync("loader_a", "LOWRES_A", false);
  ASSERT_TRUE(bed_.RunUntil([&] { return op->IsDone(); }));
  EXPECT_TRUE(bed_.engine().Find("Terrain")) << "the dependency is still downloaded and used";
  EXPECT_TRUE(HasErrorLine("cannot store shared: "));
  ExpectOutsideUntouched();
}

TEST_F(PlantedCacheLinkTest, TheOfflineCopyIsWrittenInPlaceOfLinksAtItsNames) {
  // The name carries the process id, for example Linux.download.4711 for process 4711. The test
  // can predict it because the manager runs in the same process.
  const std::string temporary = fmt::format("Linux.download.{}", ::getpid());
  fs::create_symlink(outside_ / "other", bed_.persistentDir() / temporary);
  fs::create_symlink(outside_ / ".leftover.tmp", bed_.persistentDir() / "Linux");
  StartOnline();
  // Checked before the contents, because ReadAll would follow a link that was still there.
  EXPECT_FALSE(fs::is_symlink(bed_.persistentDir() / "Linux"));
  EXPECT_EQ(ReadAll(bed_.persistentDir() / "Linux"), ReadAll(bed_.bundleDir() / "Linux"));
  EXPECT_FALSE(fs::exists(bed_.persistentDir() / temporary));
  ExpectOutsideUntouched();
}

}  // namespace
}  // namespace kst::test
