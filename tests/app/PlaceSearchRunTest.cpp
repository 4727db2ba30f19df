// Black-box run of the program: in the globe view a person taps "Position", taps the latitude
// field and types a place's name one letter a frame; the panel suggests the place from the index
// the content step builds, and choosing the suggestion puts the position marker there.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "globe/GlobeGeometry.h"
#include "platform/math/EngineMath.h"
#include "support/ClickThrough.h"
#include "support/MainScene.h"
#include "support/ProcessRun.h"
#include "support/TempDir.h"
#include "ui/PlaceIndex.h"

namespace kst {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPositionButton = "Root/CanvasInGameMenu/UI_InGameMenu/ButtonPosition";
constexpr const char* kPanel = "Root/CanvasInGameMenu/InputPositionPanel";
constexpr const char* kLatitude = "Root/CanvasInGameMenu/InputPositionPanel/InputPositionLat";
constexpr const char* kList = "Root/CanvasInGameMenu/InputPositionPanel/PlaceSuggestionList";

// Where the widgets are on a 1280 × 720 screen: the real main scene laid out in this process,
// with the panel open as the run opens it.
struct Layout {
  Vec2 position, latitude, suggestion1;
};

std::optional<Layout> LayOut() {
  test::MainScene scene;
  test::ClickThrough ui(scene);
  ui.SetScreen(1280, 720);
  scene.Load();
  if (!scene.StartUp() ||
      !ui.Tap("Root/CanvasMainMenu/PanelMainMenu/MainMenuContent/ButtonGlobe", 5))
    return std::nullopt;
  const auto position = ui.BoxOf(kPositionButton);
  if (!position || !ui.Tap(kPositionButton)) return std::nullopt;
  const auto latitude = ui.BoxOf(kLatitude);
  const auto suggestion = ui.BoxOf(std::string(kList) + "/Suggestion1");
  if (!latitude || !suggestion) return std::nullopt;
  return Layout{position->Centre(), latitude->Centre(), suggestion->Centre()};
}

std::string Tap(const Vec2& at, int frame) {
  return "tap:" + std::to_string(at.x) + "," + std::to_string(at.y) + "@" + std::to_string(frame);
}

const nlohmann::json* NodeAt(const nlohmann::json& dump, const std::string& path) {
  for (const auto& node : dump["nodes"])
    if (node["path"] == path) return &node;
  return nullptr;
}

const nlohmann::json* Fields(const nlohmann::json* node, const std::string& type) {
  if (!node) return nullptr;
  for (const auto& c : node->at("components"))
    if (c["type"] == type) return &c["fields"];
  return nullptr;
}

Vec3 PositionOf(const nlohmann::json& node) {
  const auto p = node["position"].get<std::vector<float>>();
  return p.size() == 3 ? Vec3(p[0], p[1], p[2]) : Vec3(0);
}

// The unit direction from one node's position to another's.
Vec3 DirectionFrom(const nlohmann::json& from, const nlohmann::json& to) {
  return glm::normalize(PositionOf(to) - PositionOf(from));
}

// A node's rotation in the world: its own and its parents' local rotations.
Quat WorldRotation(const nlohmann::json& dump, const std::string& path) {
  Quat rotation(1, 0, 0, 0);
  for (size_t end = path.find('/');; end = path.find('/', end + 1)) {
    const nlohmann::json* node = NodeAt(dump, path.substr(0, end));
    if (node) {
      const auto e = (*node)["localEulerAngles"].get<std::vector<float>>();
      if (e.size() == 3) rotation = rotation * EulerToQuat(e[0], e[1], e[2]);
    }
    if (end == std::string::npos) return rotation;
  }
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the program into the globe view with these input actions and returns its dump.
nlohmann::json RunProgram(const test::TempDir& temp, const std::vector<std::string>& input,
                          int frames) {
  const fs::path dir = temp.path();
  std::vector<std::string> args = {"--headless",
                                   "--size",
                                   "1280x720",
                                   "--data-dir",
                                   (dir / "data").string(),
                                   "--set",
                                   "AnalyticsEnabled=false",
                                   "--command",
                                   "EnterGlobe2K@5",
                                   "--frames",
                                   std::to_string(frames),
                                   "--dump",
                                   (dir / "out.json").string()};
  for (const std::string& action : input) {
    args.push_back("--input");
    args.push_back(action);
  }
  const test::ProcessRun r = test::ProcessRun::Of(KST_KESTRANE_EXE, args, dir);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  if (r.status != 0) return nullptr;
  return nlohmann::json::parse(ReadAll(dir / "out.json"));
}

class PlaceSearchRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(std::string(KST_BUILD_CONTENT_DIR) + "/places/places.idx"))
      GTEST_SKIP() << "place index not built (scripts/content.sh)";
    const auto layout = LayOut();
    ASSERT_TRUE(layout) << "the panel could not be laid out";
    layout_ = *layout;
  }
  // Taps "Position" in frame 20 and the latitude field in frame 25, then types "tokyo" one
  // letter a frame in frames 28 to 32.
  std::vector<std::string> TypeTokyo() const {
    return {Tap(layout_.position, 20), Tap(layout_.latitude, 25), "text:tokyo@28-32"};
  }

  Layout layout_;
  test::TempDir temp_;
};

TEST_F(PlaceSearchRun, TypingTokyoSuggestsTokyoFirst) {
  const nlohmann::json dump = RunProgram(temp_, TypeTokyo(), 36);
  ASSERT_TRUE(dump.is_object());
  EXPECT_EQ(dump["errorLog"], nlohmann::json::array()) << dump["errorLog"].dump(1);
  const nlohmann::json* field = Fields(NodeAt(dump, kLatitude), "InputField");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ((*field)["text"], "tokyo");
  const nlohmann::json* first = NodeAt(dump, std::string(kList) + "/Suggestion1");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ((*first)["activeInHierarchy"], true);
  const nlohmann::json* label =
      Fields(NodeAt(dump, std::string(kList) + "/Suggestion1/Label"), "Text");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ((*label)["text"], "Tokyo (JP)");
}

TEST_F(PlaceSearchRun, TheSuggestionPutsThePositionMarkerOnTokyo) {
  std::vector<std::string> input = TypeTokyo();
  input.push_back(Tap(layout_.suggestion1, 36));
  const nlohmann::json dump = RunProgram(temp_, input, 42);
  ASSERT_TRUE(dump.is_object());
  EXPECT_EQ(dump["errorLog"], nlohmann::json::array()) << dump["errorLog"].dump(1);
  const nlohmann::json* panel = NodeAt(dump, kPanel);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ((*panel)["activeInHierarchy"], false);
  const nlohmann::json* field = Fields(NodeAt(dump, kLatitude), "InputField");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ((*field)["text"], "Tokyo");
  // The one position marker stands over Tokyo as the index has it, and the globe camera looks
  // straight down on it: Tokyo is under the view centre.
  std::string error;
  const auto index =
      PlaceIndex::Load(std::string(KST_BUILD_CONTENT_DIR) + "/places/places.idx", error);
  ASSERT_NE(index, nullptr) << error;
  const auto tokyo = index->FindExact("Tokyo");
  ASSERT_TRUE(tokyo);
  const PlaceIndex::Place place = index->place(*tokyo);
  const nlohmann::json* globe = NodeAt(dump, "Root/GlobeBase");
  ASSERT_NE(globe, nullptr);
  const Vec3 expected = WorldRotation(dump, "Root/GlobeBase") *
                        GlobeGeometry::Direction(float(place.latitude), float(place.longitude));
  int markers = 0;
  for (const auto& node : dump["nodes"]) {
    if (node["name"] != "DEVICEPOSITION") continue;
    ++markers;
    EXPECT_GT(glm::dot(DirectionFrom(*globe, node), expected), 0.99999f);
  }
  EXPECT_EQ(markers, 1);
  const nlohmann::json* camera = NodeAt(dump, "Root/UI_CamRotator/MainRotationCamera");
  ASSERT_NE(camera, nullptr);
  EXPECT_GT(glm::dot(DirectionFrom(*globe, *camera), expected), 0.99999f);
}

}  // namespace
}  // namespace kst
