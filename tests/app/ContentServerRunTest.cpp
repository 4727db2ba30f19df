// The program against its content folder served over HTTP, as the README describes: the built
// kestrane executable with ContentServerRoot pointing at a server on 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/ProcessRun.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

nlohmann::json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());
}

// The fields of the first component of type in the dump.
nlohmann::json FieldsOf(const nlohmann::json& dump, const std::string& type) {
  for (const auto& node : dump["nodes"])
    for (const auto& component : node["components"])
      if (component["type"] == type) return component["fields"];
  return nullptr;
}

TEST(ContentServerRun, TheProgramReadsTheBuildsContentFolderOverHttp) {
  TempDir dir;
  TestHttpServer server(fs::path(KST_BUILD_CONTENT_DIR) / "server");
  const fs::path dump = dir / "dump.json";
  ProcessRun run = ProcessRun::Of(
      KST_KESTRANE_EXE,
      {"--headless", "--frames", "20", "--set", "ContentServerRoot=" + server.Url(""), "--data-dir",
       (dir / "data").string(), "--dump", dump.string()},
      dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json state = ReadJson(dump);
  EXPECT_EQ(FieldsOf(state, "ApplicationData")["CanReachServer"], true);
  const nlohmann::json manager = FieldsOf(state, "AssetBundleManager");
  ASSERT_TRUE(manager.is_object());
  EXPECT_EQ(manager["OfflineMode"], false);
  EXPECT_EQ(manager["m_BaseDownloadingURL"], server.Url("/_assetbundles/globe2019/Linux/"));
  EXPECT_EQ(manager["m_LoadedAssetBundles"], nlohmann::json::array({"Linux:1"}));
  EXPECT_EQ(server.RequestCount("/_assetbundles/index.html"), 1);
  EXPECT_EQ(server.RequestCount("/_assetbundles/globe2019/Linux/Linux"), 1);
  EXPECT_EQ(state["errorLog"], nlohmann::json::array()) << state["errorLog"].dump(1);
  // The offline copy is the manifest bundle as served.
  EXPECT_EQ(fs::file_size(dir / "data" / "Linux"),
            fs::file_size(fs::path(KST_BUILD_CONTENT_DIR) /
                          "server/_assetbundles/globe2019/Linux/Linux"));
}

}  // namespace
}  // namespace kst::test
