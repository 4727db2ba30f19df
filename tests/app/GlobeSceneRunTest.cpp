// Black-box runs of the program: every globe-scene command loads its scene from the built
// content folder (the default content server is that folder, through file://), as the state
// dump shows: the nodes the scene loader expects, the surface's pictures of the command's style
// and resolution on the right hemispheres, and no error.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "content/GlobeContent.h"
#include "globe/GlobeSceneCommands.h"
#include "support/ProcessRun.h"
#include "support/TempDir.h"

namespace kst::test {
namespace {

struct SceneRun {
  const char* command;
  const char* surface;  // the texture set of the surface's main pictures, with the level
};

// Written down apart from the command table; the test below checks that it covers that table.
constexpr SceneRun kRuns[] = {
    {"LoadEarth2K", "Surface2K"},        {"LoadEarth4K", "Surface4K"},
    {"LoadEarth8K", "Surface8K"},        {"LoadEarth2KBorders", "Borders2K"},
    {"LoadEarth4KBorders", "Borders4K"}, {"LoadEarth8KBorders", "Borders8K"},
    {"LoadEarth2KSea", "Sea2K"},         {"LoadEarth4KSea", "Sea4K"},
    {"LoadEarth8KSea", "Sea8K"},         {"LoadEarth2KSeaTutorial", "Sea2K"},
    {"LoadASTER2K", "Aster2K"},          {"LoadASTER4K", "Aster4K"},
    {"LoadASTER8K", "Aster8K"},
};

void PrintTo(const SceneRun& run, std::ostream* out) {
  *out << run.command;
}

const nlohmann::json* NodeAt(const nlohmann::json& dump, const std::string& path) {
  for (const auto& node : dump.at("nodes"))
    if (node["path"] == path) return &node;
  return nullptr;
}

const nlohmann::json* ComponentOf(const nlohmann::json& node, const std::string& type) {
  for (const auto& c : node.at("components"))
    if (c["type"] == type) return &c;
  return nullptr;
}

TEST(GlobeSceneRuns, CoverEveryGlobeSceneCommand) {
  for (const auto& entry : GlobeSceneCommands::All())
    EXPECT_TRUE(std::any_of(std::begin(kRuns), std::end(kRuns), [&](const SceneRun& r) {
      return r.command == entry.command;
    })) << entry.command;
  EXPECT_EQ(std::size(kRuns), GlobeSceneCommands::All().size());
}

class GlobeSceneRun : public ::testing::TestWithParam<SceneRun> {};

TEST_P(GlobeSceneRun, TheCommandLoadsItsSceneFromTheBuiltContent) {
  if (!GlobeContent::Available()) GTEST_SKIP() << "globe content not built (scripts/content.sh)";
  TempDir dir;
  const std::filesystem::path dumpFile = dir / "dump.json";
  const ProcessRun run =
      ProcessRun::Of(KST_KESTRANE_EXE,
                     {"--headless", "--command", std::string(GetParam().command) + "@5", "--frames",
                      "60", "--data-dir", (dir / "data").string(), "--dump", dumpFile.string()},
                     dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  std::ifstream in(dumpFile);
  const nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(dump.is_object()) << "no dump";
  EXPECT_EQ(dump.at("errorLog"), nlohmann::json::array()) << dump.at("errorLog").dump(1);

  // The scene's own nodes, beside the persistent root.
  for (const char* path : {"globe", "globe/Lights", "globe/Glow", "Sun/Directional light"})
    EXPECT_NE(NodeAt(dump, path), nullptr) << path;
  const nlohmann::json* camera = NodeAt(dump, "Camera");
  ASSERT_NE(camera, nullptr);
  EXPECT_NE(ComponentOf(*camera, "Camera"), nullptr);
  EXPECT_NE(ComponentOf(*NodeAt(dump, "Sun/Directional light"), "Light"), nullptr);

  // Slot 0 draws the eastern hemisphere, slot 1 the western one.
  const nlohmann::json* globe = NodeAt(dump, "globe");
  ASSERT_NE(globe, nullptr);
  const nlohmann::json* renderer = ComponentOf(*globe, "MeshRenderer");
  ASSERT_NE(renderer, nullptr);
  const nlohmann::json& slots = (*renderer)["fields"]["materials"];
  ASSERT_EQ(slots.size(), 2u);
  const nlohmann::json& materials = dump.at("app").at("materials");
  const std::string surface = GetParam().surface;
  for (const auto& [slot, hemisphere] : {std::pair{0, "_East"}, std::pair{1, "_West"}}) {
    const auto material = materials.find(slots[slot].get<std::string>());
    ASSERT_NE(material, materials.end()) << slots[slot];
    EXPECT_EQ(material->at("shader"), "GlobeSurface") << slots[slot];
    EXPECT_EQ(material->at("textures").value("_MainTex", ""), surface + hemisphere) << slots[slot];
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, GlobeSceneRun, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.command); });

}  // namespace
}  // namespace kst::test
