// The program offline with data directories named as users name them: relative to the working
// directory, or holding blanks, "%" and "#". A first run with the content server leaves the
// offline copy of the manifest; the second, without the server, must load it from there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/CaseName.h"
#include "support/ProcessRun.h"
#include "support/TempDir.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

// Returns a copy of the fields of the first component of this type, in dump order, or a JSON null
// when no node has one. A dump that is missing or empty makes parse throw.
nlohmann::json FieldsOf(const fs::path& dump, const std::string& type) {
  std::ifstream in(dump);
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json state = nlohmann::json::parse(text.str());
  for (const auto& node : state["nodes"])
    for (const auto& component : node["components"])
      if (component["type"] == type) return component["fields"];
  return nullptr;
}

class OfflineDataDirRun : public ::testing::TestWithParam<const char*> {};

TEST_P(OfflineDataDirRun, TheSecondRunLoadsTheOfflineCopy) {
  TempDir dir;
  const std::string dataDir = GetParam();
  // Both runs share one temporary directory and data directory, so the second finds what the first
  // stored there. Each also writes the same dump.json, so the dump has to be read after the
  // offline run.
  const auto run = [&](const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"--headless",
                                     "--frames",
                                     "20",
                                     "--data-dir",
                                     dataDir,
                                     "--dump",
                                     (dir / "dump.json").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return ProcessRun::Of(KST_KESTRANE_EXE, args, dir.path(), dir.path());
  };
  const ProcessRun online = run({});
  ASSERT_EQ(online.status, 0) << online.err;
  // Normalised first because "./a/../b c" becomes "b c": the unnormalised path would need a
  // directory "a", which the test never creates.
  ASSERT_TRUE(fs::is_regular_file((dir.path() / dataDir).lexically_normal() / "Linux"))
      << online.err;

  // The probe address names a file the test never creates, so the probe fails without depending on
  // the network.
  const ProcessRun offline =
      run({"--set", "ProbePageUrl=file://" + (dir / "no-server/index.html").string()});
  ASSERT_EQ(offline.status, 0) << offline.err;
  EXPECT_EQ(FieldsOf(dir / "dump.json", "ApplicationData")["CanReachServer"], false);
  const nlohmann::json manager = FieldsOf(dir / "dump.json", "AssetBundleManager");
  // Stops here on a null result, since operator[] with a key throws on a const null.
  ASSERT_TRUE(manager.is_object());
  EXPECT_EQ(manager["OfflineMode"], true);
  EXPECT_EQ(manager["m_LoadedAssetBundles"], nlohmann::json::array({"Linux:1"})) << offline.err;
  EXPECT_EQ(manager["m_DownloadingErrors"], nlohmann::json::array()) << offline.err;
}

// The parameters hold slashes, blanks and signs that GoogleTest does not accept in test names,
// hence the name generator.
INSTANTIATE_TEST_SUITE_P(Names, OfflineDataDirRun,
                         ::testing::Values("runs/o0", "my data 50% #1", "./a/../b c"),
                         [](const auto& info) { return CaseNameFrom(info.param); });

}  // namespace
}  // namespace kst::test
