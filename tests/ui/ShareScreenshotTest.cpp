// "ShareScreenshot" and the developer captures on the real main scene, headless: the sequence of
// the share (what is hidden, shown and restored, the file, the share sheet, the events) and the
// developer captures' files and log lines. The pictures' content is checked over the real
// program with its renderer (tests/app/ScreenshotRunTest.cpp).
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "DispatcherScene.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/device/RecordingShareSheet.h"
#include "platform/input/InputEvent.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/CaseName.h"
#include "support/TempDir.h"
#include "support/WorkingDirectory.h"
#include "ui/ScreenCapture.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTiles = "MarkerGroupTiles";
constexpr const char* kDisasters = "MarkerGroupDisaster";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Width and height of a PNG file (0 × 0 when it is none).
std::pair<int, int> PngSize(const fs::path& path) {
  const std::string b = ReadAll(path);
  if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
  const auto word = [&](size_t at) {
    int v = 0;
    for (size_t i = 0; i < 4; ++i) v = v * 256 + static_cast<unsigned char>(b[at + i]);
    return v;
  };
  return {word(16), word(20)};
}

bool Logged(std::string_view line) {
  const auto& lines = Log::Lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class ShareScene : public DispatcherScene {
 protected:
  ShareScene() {
    ShareSheet::SetCurrent(&sheet);
    scene.environment().SetStreamingAssetsPath(std::string(KST_BUILD_CONTENT_DIR) +
                                               "/StreamingAssets");
  }
  ~ShareScene() override { ShareSheet::SetCurrent(nullptr); }

  // The globe view with the two marker groups below the globe's static markers.
  void EnterGlobe() {
    Start();
    Send("EnterGlobe2K");
    scene.Step(3);
    Node* markers = At("Root/StaticMarkersGlobal");
    ASSERT_NE(markers, nullptr);
    for (const char* name : {kTiles, kDisasters}) Node::Create(name, markers);
  }
  Node* Group(const char* name) const {
    return At(std::string("Root/StaticMarkersGlobal/") + name);
  }
  fs::path SharedFile() const { return fs::path(gc().m_FilePath) / "Kestrane_ScreenShot.png"; }

  RecordingShareSheet sheet;
};

struct OptionCase {
  const char* name;
  bool tiles;
  bool disasters;
};

class ShareWithOptions : public ShareScene, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(ShareWithOptions, HidesTheMarkerGroupsForThePictureAndRestoresThemByTheirOptions) {
  const OptionCase& c = GetParam();
  EnterGlobe();
  gc().GlobeTileLoader = c.tiles;
  gc().GlobeDisasters = c.disasters;
  Send("ShareScreenshot");
  // The first frame: markers hidden, the caption overlay shown before the view's camera.
  EXPECT_FALSE(Group(kTiles)->activeSelf());
  EXPECT_FALSE(Group(kDisasters)->activeSelf());
  EXPECT_TRUE(Shown("Root/OverlayScreenshotCam"));
  const Canvas* overlay = At("Root/OverlayScreenshotCam")->GetComponent<Canvas>();
  EXPECT_EQ(overlay->worldCamera.get(), ado().ActiveCamera->GetComponent<Camera>());
  EXPECT_FLOAT_EQ(overlay->planeDistance, 0.5f);
  EXPECT_TRUE(sheet.requests().empty());
  scene.Step(2);
  // The second frame took, saved and shared the picture and restored the view.
  EXPECT_FALSE(Shown("Root/OverlayScreenshotCam"));
  EXPECT_EQ(Group(kTiles)->activeSelf(), c.tiles);
  EXPECT_EQ(Group(kDisasters)->activeSelf(), c.disasters);
  EXPECT_TRUE(Shown("Root/CanvasInGameMenu"));
  EXPECT_EQ(At("Root/CanvasInGameMenu")->GetComponent<Canvas>()->renderMode,
            Canvas::RenderMode::ScreenSpaceOverlay);
  EXPECT_EQ(PngSize(SharedFile()), std::make_pair(3840, 2160));
  ASSERT_EQ(sheet.requests().size(), 1u);
  const ShareSheet::Request& r = sheet.requests()[0];
  EXPECT_EQ(r.filePath, SharedFile().string());
  EXPECT_EQ(r.subject, "Kestrane App Screenshot");
  EXPECT_EQ(r.text, "Screenshot from Kestrane App.\n\n Visit " +
                        BuildSettings::Global().GetString("ProjectPageEn") +
                        " for more information about Kestrane App. \n\nThank you.");
  // The command's event and the task's own.
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"ShareScreenshot", "ShareScreenshot"}));
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Options, ShareWithOptions,
                         ::testing::Values(OptionCase{"BothOn", true, true},
                                           OptionCase{"DisastersOff", true, false},
                                           OptionCase{"TilesOff", false, true},
                                           OptionCase{"BothOff", false, false}),
                         CaseName());

TEST_F(ShareScene, ARegionsRotationOverlayIsHiddenForThePictureAndShownAgain) {
  EnterGlobe();
  // A tile scene's rotation overlay: a canvas below the view's camera; and the position cylinder.
  Node* rotation = Node::Create("OverlayRotationCanvas", ado().ActiveCamera.get());
  rotation->AddComponent<RectTransform>();
  rotation->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
  Node* cylinder = Node::Create("Cylinder");
  gc().OverlayPosMarkerCylinder = cylinder;
  Send("ShareScreenshot");
  EXPECT_TRUE(rotation->activeSelf());  // hidden only once the frame has ended
  scene.Step(2);
  EXPECT_TRUE(rotation->activeSelf());
  EXPECT_FALSE(cylinder->activeSelf());  // left to the overlay logic
  ASSERT_EQ(sheet.requests().size(), 1u);
}

TEST_F(ShareScene, TheNextShareReplacesThePictureAndTheDesktopNoticeSaysWhere) {
  EnterGlobe();
  std::ofstream(SharedFile()) << "an older file";
  Send("ShareScreenshot");
  scene.Step(2);
  Send("ShareScreenshot");
  scene.Step(2);
  EXPECT_EQ(PngSize(SharedFile()), std::make_pair(3840, 2160));
  EXPECT_FALSE(fs::exists(SharedFile().string() + ".part"));
  EXPECT_EQ(sheet.requests().size(), 2u);
  EXPECT_TRUE(Shown("Root/CanvasInGameMenu/ScreenshotNotice"));
  EXPECT_EQ(gc().ScreenshotNotice->text, "Picture saved: " + SharedFile().string());
  // It goes away by itself.
  scene.Step(200);
  EXPECT_FALSE(Shown("Root/CanvasInGameMenu/ScreenshotNotice"));
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(ShareScene, APhonesShareSheetNeedsNoNotice) {
  sheet.onlyTheFolder = false;
  EnterGlobe();
  Send("ShareScreenshot");
  scene.Step(2);
  EXPECT_EQ(sheet.requests().size(), 1u);
  EXPECT_FALSE(Shown("Root/CanvasInGameMenu/ScreenshotNotice"));
}

TEST_F(ShareScene, ThePictureHasItsSizeOnEveryScreen) {
  EnterGlobe();
  for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    Screen::SetSize(w, h);
    scene.Step();
    fs::remove(SharedFile());
    Send("ShareScreenshot");
    scene.Step(2);
    EXPECT_EQ(PngSize(SharedFile()), std::make_pair(3840, 2160));
  }
}

TEST_F(ShareScene, AFolderThatCantBeWrittenLeavesTheViewRestoredAndSharesNothing) {
  EnterGlobe();
  gc().m_FilePath = (fs::path(scene.dataDir()) / "missing" / "").string();
  Send("ShareScreenshot");
  scene.Step(2);
  EXPECT_TRUE(sheet.requests().empty());
  EXPECT_FALSE(Shown("Root/OverlayScreenshotCam"));
  EXPECT_TRUE(Group(kTiles)->activeSelf());
  EXPECT_TRUE(Group(kDisasters)->activeSelf());
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("can't write"), std::string::npos) << Errors()[0];
}

// The developer captures write into the working directory: each test runs in one of its own.
class DeveloperCapture : public ShareScene {
 protected:
  std::vector<std::string> Files(const fs::path& in) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(in)) out.push_back(e.path().filename().string());
    return out;
  }

  TempDir dir_;
  WorkingDirectory inDir_{dir_.path()};
};

TEST_F(DeveloperCapture, HighResScreenshotWritesTheActiveCameraAtNineThousandSixHundred) {
  EnterGlobe();
  Log::Clear();
  Send("HighResScreenshot");
  const std::vector<std::string> files = Files(dir_.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(std::regex_match(files[0],
                               std::regex(R"(ScreenShot_([1-9]?\d)\.([1-9]?\d)\.([1-9]?\d)\.png)")))
      << files[0];
  EXPECT_EQ(PngSize(dir_.path() / files[0]), std::make_pair(9600, 5400));
  EXPECT_TRUE(Logged("Took screenshot to: " + files[0]));
  EXPECT_TRUE(sheet.requests().empty());  // shares nothing
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(DeveloperCapture, TheCaptureKeysActOncePerFrameHeld) {
  EnterGlobe();
  Log::Clear();
  // P held for three frames: three captures of the screen (which a headless scene without a
  // renderer does not have: each says so).
  scene.Queue(KeyChanged{Key::P, true});
  scene.Step(3);
  scene.Queue(KeyChanged{Key::P, false});
  scene.Step(2);
  EXPECT_EQ(std::count(Log::Lines().begin(), Log::Lines().end(), "P - Screenshot with UI"), 3);
  const std::vector<std::string>& lines = Log::Lines();
  EXPECT_EQ(
      std::count(lines.begin(), lines.end(), "Screenshot: there is no drawn screen to capture"), 3);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
  // L shares.
  scene.Queue(KeyChanged{Key::L, true});
  scene.Step();
  scene.Queue(KeyChanged{Key::L, false});
  scene.Step(3);
  EXPECT_TRUE(Logged("L - Screenshot sharing"));
  EXPECT_EQ(sheet.requests().size(), 1u);
}

TEST(CaptureStamp, HourMinuteSecondWithoutLeadingZeros) {
  std::tm t{};
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  EXPECT_EQ(ScreenCapture::Stamp(t), "9.5.7");
  t.tm_hour = 23;
  t.tm_min = 59;
  t.tm_sec = 0;
  EXPECT_EQ(ScreenCapture::Stamp(t), "23.59.0");
}

}  // namespace
}  // namespace kst::test
