// Black-box run of the program with its renderer: "ShareScreenshot" in the globe view writes a
// 3840 × 2160 picture of the view with its interface and opens the picture's folder.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/render/Texture.h"
#include "support/OfflineFeed.h"
#include "support/ProcessRun.h"
#include "support/TempDir.h"

namespace kst {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Mesa's software rasteriser on one thread without shader cache (a picture of this size takes
// the simple rasteriser many seconds); the sanitizer build's leak check misreads its
// thread-local data at exit, so it is off for this run.
const std::vector<std::string> kSoftwareGl = {"GALLIUM_DRIVER=llvmpipe", "LP_NUM_THREADS=0",
                                              "MESA_SHADER_CACHE_DISABLE=true",
                                              "ASAN_OPTIONS=detect_leaks=0"};

float Brightness(const Vec4& c) {
  return (c.x + c.y + c.z) / 3;
}

// Mean brightness of a square of the picture around (x, y).
float MeanBrightness(const Texture& picture, int x, int y, int half) {
  float sum = 0;
  int n = 0;
  for (int dy = -half; dy <= half; dy += 8)
    for (int dx = -half; dx <= half; dx += 8, ++n)
      sum += Brightness(picture.GetPixel(x + dx, y + dy));
  return sum / n;
}

TEST(ScreenshotRun, TheSharedPictureShowsTheViewWithItsInterfaceAndItsFolderOpens) {
  test::TempDir temp;
  const fs::path dir = temp.path();
  const fs::path opener = dir / "opener";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '"
                        << (dir / "opened.txt").string() << "'\n";
  fs::permissions(opener, fs::perms::owner_all);
  const fs::path data = dir / "data";
  std::vector<std::string> args = kSoftwareGl;
  for (const std::string& a :
       {std::string(KST_KESTRANE_EXE), std::string("--headless"),
        std::string("--size"),         std::string("1280x720"),
        std::string("--data-dir"),     data.string(),
        std::string("--set"),          "FolderOpenerProgram=" + opener.string(),
        std::string("--set"),          std::string("AnalyticsEnabled=false"),
        std::string("--command"),      std::string("EnterGlobe2K@5"),
        std::string("--command"),      std::string("ShareScreenshot@20"),
        std::string("--frames"),       std::string("30"),
        std::string("--screenshot"),   (dir / "screen.png").string(),
        std::string("--dump"),         (dir / "out.json").string()})
    args.push_back(a);
  for (const std::string& a : test::OfflineFeedArgs()) args.push_back(a);
  const test::ProcessRun r = test::ProcessRun::Of("/usr/bin/env", args, dir);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const nlohmann::json dump = nlohmann::json::parse(ReadAll(dir / "out.json"));
  EXPECT_EQ(dump["errorLog"], nlohmann::json::array()) << dump["errorLog"].dump(1);

  // The share sheet of the desktop: the file manager on the picture's folder, its one argument.
  EXPECT_EQ(ReadAll(dir / "opened.txt"), "1\n" + data.string() + "\n");

  const std::string png = ReadAll(data / "Kestrane_ScreenShot.png");
  Texture picture;
  ASSERT_TRUE(picture.LoadImage(std::vector<uint8_t>(png.begin(), png.end())));
  ASSERT_EQ(picture.width(), 3840);
  ASSERT_EQ(picture.height(), 2160);
  // The globe in the middle, lit (the globe view looks at its day side), the sky dark around it.
  const float globe = MeanBrightness(picture, 1920, 1080, 400);
  const float sky = MeanBrightness(picture, 300, 1080, 200);
  EXPECT_GT(globe, 0.05f);
  EXPECT_GT(globe, 3 * sky) << sky;
  // The interface, three times the screen's: the bar's Menu button at the top left (20 + 55
  // pixels in, 10 + 20 down on the screen) in its colour (0.16, 0.2, 0.28), beside its label.
  const Vec4 button = picture.GetPixel(3 * 30, 2160 - 3 * 30);
  EXPECT_NEAR(button.x, 0.16f, 0.03f);
  EXPECT_NEAR(button.y, 0.2f, 0.03f);
  EXPECT_NEAR(button.z, 0.28f, 0.03f);
  // The caption at the bottom right: light text pixels where the screen has none.
  int caption = 0;
  for (int y = 3 * 12; y < 3 * 40; y += 2)
    for (int x = 3840 - 3 * 200; x < 3840 - 3 * 20; x += 2)
      caption += Brightness(picture.GetPixel(x, y)) > 0.6f;
  EXPECT_GT(caption, 100);
  // The screen after the share: the interface is back as it was, with the notice.
  const std::string screen = ReadAll(dir / "screen.png");
  Texture after;
  ASSERT_TRUE(after.LoadImage(std::vector<uint8_t>(screen.begin(), screen.end())));
  const Vec4 onScreen = after.GetPixel(30, 720 - 30);
  EXPECT_NEAR(onScreen.x, 0.16f, 0.03f);
  EXPECT_NEAR(onScreen.z, 0.28f, 0.03f);
}

}  // namespace
}  // namespace kst
