// Black-box run of the program: entering the globe view, a mouse drag and a turn of the wheel
// move and zoom the globe camera, as the state dump shows.
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/OfflineFeed.h"
#include "support/TempDir.h"

namespace kst {
namespace {

std::string Quote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The globe camera's node in a dump.
const nlohmann::json* CameraNode(const nlohmann::json& dump) {
  for (const auto& node : dump["nodes"])
    if (node["path"] == "Root/UI_CamRotator/MainRotationCamera") return &node;
  return nullptr;
}

const nlohmann::json* Component(const nlohmann::json& node, const std::string& type) {
  for (const auto& c : node["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

TEST(GlobeCameraRun, ADragTurnsAndTheWheelZoomsTheGlobeCamera) {
  test::TempDir temp;
  const std::string dir = temp.path().string();
  const std::string cmd = "cd " + Quote(dir) + " && " + Quote(KST_KESTRANE_EXE) +
                          " --headless --data-dir data --command EnterGlobe2K@5"
                          " --input drag:640,360:800,360@10-20 --input scroll:0.1@25"
                          " --frames 40 --dump out.json --set " +
                          Quote("DisasterFeedBaseUrl=" + test::OfflineFeedBaseUrl()) +
                          " >stdout.txt 2>stderr.txt";
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd;
  std::ifstream in(temp.path() / "out.json");
  const nlohmann::json dump = nlohmann::json::parse(in);
  EXPECT_EQ(dump["frame"], 40);
  EXPECT_EQ(dump["errorLog"], nlohmann::json::array()) << dump["errorLog"].dump(1);

  const nlohmann::json* node = CameraNode(dump);
  ASSERT_NE(node, nullptr);
  const nlohmann::json* orbit = Component(*node, "RotatingCamera");
  ASSERT_NE(orbit, nullptr);
  EXPECT_EQ((*orbit)["fields"]["m_CameraControl"], true);

  // It started 100 units behind the globe's centre on −z, looking at it.
  const auto p = (*node)["position"].get<std::vector<float>>();
  ASSERT_EQ(p.size(), 3u);
  const float distance = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  // Zoomed: the wheel's 0.1 × ZoomSpeed 100 brought it 10 units closer.
  EXPECT_NEAR(distance, 90, 0.05f);
  EXPECT_NEAR((*orbit)["fields"]["m_CameraDistanceFromRotation"].get<float>(), 90, 0.05f);
  // Moved: 160 pixels to the right turned it about the globe's axis by 10 × a × 2000 × 1.6 /
  // 1280 = 18.75 degrees at a = 0.75.
  const float heading = std::atan2(p[0], p[2]) * 57.29578f;
  EXPECT_NEAR(std::abs(heading), 180 - 18.75f, 0.5f) << p[0] << " " << p[2];
  EXPECT_NEAR(p[1], 0, 1e-3f);
}

}  // namespace
}  // namespace kst
