// Black-box tests of the program: they run the built kestrane executable in a temporary
// directory and look at its exit status, its output and the state dump it writes.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <signal.h>
#include <nlohmann/json.hpp>

#include "core/AppVersion.h"
#include "platform/render/Texture.h"
#include "support/CaseName.h"
#include "support/OfflineFeed.h"
#include "support/TempDir.h"

namespace kst {
namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status = -1;
  std::string out, err;
};

std::string Quote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Width and height from a PNG file's header; 0 × 0 when it is no PNG.
std::pair<int, int> PngSize(const fs::path& path) {
  const std::string bytes = ReadAll(path);
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto word = [&](size_t at) {
    int v = 0;
    for (size_t i = 0; i < 4; ++i) v = v * 256 + static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {word(16), word(20)};
}

// A PNG file as a texture (no pixels when it is no picture).
Texture Picture(const fs::path& path) {
  const std::string png = ReadAll(path);
  Texture picture;
  picture.LoadImage(std::vector<uint8_t>(png.begin(), png.end()));
  return picture;
}

// Pictures in the tests are small: Mesa's plain software rasteriser draws them, with no code
// generator (whose thread-local data the leak checker of the sanitizer build misreads at exit,
// and then crashes), no rasteriser threads and no shader cache in the home folder.
constexpr const char* kSoftwareGl =
    "env GALLIUM_DRIVER=softpipe LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true";
// The same on a virtual X server, with nothing else of the session's display settings.
constexpr const char* kUnderXvfb =
    "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER GALLIUM_DRIVER=softpipe LP_NUM_THREADS=0 "
    "MESA_SHADER_CACHE_DISABLE=true xvfb-run -a";

bool HaveProgram(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

class KestraneExe : public ::testing::Test {
 protected:
  // `launcher` goes before the program (an environment change, xvfb-run). The program's home is
  // the test's directory, so a run without --data-dir keeps its data there too.
  RunResult Run(const std::vector<std::string>& args, const std::string& launcher = "") {
    std::string cmd = "cd " + Quote(dir.string()) + " && HOME=" + Quote(dir.string()) +
                      " XDG_DATA_HOME=" + Quote((dir / ".local/share").string()) + " " + launcher +
                      " " + Quote(KST_KESTRANE_EXE);
    // Runs that start the program never reach the public disaster feed.
    if (test::StartsTheProgram(args))
      for (auto& a : test::OfflineFeedArgs()) cmd += " " + Quote(a);
    for (auto& a : args) cmd += " " + Quote(a);
    cmd += " >stdout.txt 2>stderr.txt";
    const int raw = std::system(cmd.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadAll(dir / "stdout.txt");
    r.err = ReadAll(dir / "stderr.txt");
    return r;
  }
  nlohmann::json Dump(const std::string& name = "out.json") {
    return nlohmann::json::parse(ReadAll(dir / name));
  }

  test::TempDir temp;
  const fs::path& dir = temp.path();
};

TEST_F(KestraneExe, HeadlessRunWritesADumpOfTheMainScene) {
  const RunResult r = Run(
      {"--headless", "--frames", "3", "--data-dir", (dir / "data").string(), "--dump", "out.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("3 frames"), std::string::npos) << r.out;
  const nlohmann::json dump = Dump();
  EXPECT_EQ(dump["frame"], 3);
  EXPECT_NEAR(dump["time"].get<double>(), 0.099, 1e-6);
  std::vector<std::string> paths;
  for (auto& n : dump["nodes"]) {
    paths.push_back(n["path"]);
    for (const char* key : {"name", "activeSelf", "activeInHierarchy", "layer", "localPosition",
                            "position", "localEulerAngles", "components"})
      EXPECT_TRUE(n.contains(key)) << n["path"] << " lacks " << key;
  }
  for (const char* wanted : {"Root", "Root/ADO", "Root/UI_CamRotator/MainRotationCamera",
                             "Root/CanvasMainMenu/UI_AppVersionTitle"})
    EXPECT_NE(std::find(paths.begin(), paths.end(), wanted), paths.end()) << wanted;
  // The persistent root comes first; the main scene loads without a single error.
  EXPECT_EQ(paths.front(), "Root");
  EXPECT_EQ(dump["errorLog"], nlohmann::json::array()) << dump["errorLog"].dump(1);
  EXPECT_TRUE(dump["log"].is_array());
  EXPECT_TRUE(dump["app"].is_object());
}

// The scripted commands go to the interface controller's dispatcher: the panels they toggle show
// in the dump and their events in the analytics file of the data directory.
TEST_F(KestraneExe, CommandsReachTheDispatcherAndTheirEventsTheAnalyticsFile) {
  // Without --frames the run ends with the last scripted command.
  const RunResult r = Run({"--headless", "--command", "SelectLanguage@5", "--command",
                           "ShowCacheSettings@10", "--command", "NoSuchCommand@7", "--data-dir",
                           (dir / "data").string(), "--dump", "out.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json dump = Dump();
  EXPECT_EQ(dump["frame"], 10);
  std::map<std::string, bool> shown;
  for (auto& n : dump["nodes"]) shown[n["path"]] = n["activeSelf"];
  EXPECT_FALSE(shown.at("Root/CanvasMainMenu/PanelLanguageSelection"))
      << "opened at frame 5, closed again by the cache panel at frame 10";
  EXPECT_TRUE(shown.at("Root/CanvasMainMenu/PanelCacheSettings"));
  EXPECT_EQ(dump["errorLog"], nlohmann::json::array()) << dump["errorLog"].dump(1);

  std::vector<std::string> names;
  int platformReports = 0;
  std::istringstream lines(ReadAll(dir / "data" / "analytics.jsonl"));
  for (std::string line; std::getline(lines, line);) {
    const auto event = nlohmann::json::parse(line);
    EXPECT_TRUE(event["time"].is_string()) << line;
    // The interface frame loop reports the platform once per run; the rest are the commands'.
    if (event["name"] == "Platform") {
      ++platformReports;
      EXPECT_EQ(event["data"], (nlohmann::json{{"PlatformName", "LinuxPlayer"}})) << line;
      continue;
    }
    EXPECT_TRUE(event["data"].is_null()) << line;
    names.push_back(event["name"]);
  }
  EXPECT_EQ(platformReports, 1);
  EXPECT_EQ(names, (std::vector<std::string>{"SelectLanguage", "ShowCacheSettings"}));
}

// Pages go to the program that the build settings name, with the address as its one argument;
// analytics can be switched off.
// The node of the dump at `path` (null when absent) and one component's fields.
const nlohmann::json* DumpNode(const nlohmann::json& dump, const std::string& path) {
  for (const auto& n : dump["nodes"])
    if (n["path"] == path) return &n;
  return nullptr;
}
nlohmann::json DumpFields(const nlohmann::json& node, const std::string& type) {
  for (const auto& c : node["components"])
    if (c["type"] == type) return c["fields"];
  return nullptr;
}

TEST_F(KestraneExe, EnteringTheGlobeShowsTheTimeAndTurnsTheSun) {
  const RunResult r = Run({"--headless", "--command", "EnterGlobe2K@5", "--frames", "120",
                           "--data-dir", (dir / "data").string(), "--dump", "out.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json dump = Dump();
  EXPECT_EQ(dump["errorLog"], nlohmann::json::array()) << dump["errorLog"].dump(1);
  const auto* ado = DumpNode(dump, "Root/ADO");
  const auto* menu = DumpNode(dump, "Root/CanvasMainMenu");
  const auto* view = DumpNode(dump, "Root/CanvasInGameMenu/UI_InGameMenu");
  const auto* time = DumpNode(dump, "Root/CanvasInGameMenu/UI_InGameMenu/TimeDisplay");
  const auto* sun = DumpNode(dump, "Root/Sun/Directional light");
  ASSERT_TRUE(ado && menu && view && time && sun);
  EXPECT_EQ(DumpFields(*ado, "ApplicationData")["m_SceneName"], "EnterGlobe2K");
  EXPECT_FALSE((*menu)["activeSelf"]);
  EXPECT_TRUE((*time)["activeInHierarchy"]);

  // From frame 5 on the sun turns, 33 ms a frame: the first frame at the initial speed (10
  // degrees per second backwards), the remaining 115 at the speed option's step 1 (1 degree per
  // second forwards).
  const nlohmann::json gc = DumpFields(*ado, "GUIControl");
  const float degrees = gc["SunRotatonDegrees"];
  EXPECT_NEAR(degrees, -10 * 0.033 + 115 * 0.033, 1e-3);
  EXPECT_NEAR((*sun)["localEulerAngles"][1].get<float>(), degrees, 1e-3);
  // Day 172 of the date option: the sun stands over the Tropic of Cancer.
  EXPECT_NEAR((*sun)["localEulerAngles"][0].get<float>(), 23.5, 0.01);
  EXPECT_NEAR(gc["SunEkliptikDegrees"].get<float>(), 23.5, 0.01);
  // Greenwich time of the last frame's rotation (before its turn), shown in the time zone UTC.
  EXPECT_EQ(gc["LondonTime"], "12:13");
  EXPECT_EQ(DumpFields(*time, "Text")["text"], "June 22 12:13");
}

TEST_F(KestraneExe, PagesOpenThroughTheBrowserProgram) {
  const fs::path opener = dir / "opener";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '"
                        << (dir / "opened.txt").string() << "'\n";
  fs::permissions(opener, fs::perms::owner_all);
  const RunResult r = Run({"--headless", "--frames", "4", "--command", "ShowPrivacyPolicy@2",
                           "--set", "BrowserProgram=" + opener.string(), "--set",
                           "AnalyticsEnabled=false", "--data-dir", (dir / "data").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadAll(dir / "opened.txt"), "1\nhttps://www.kestrane.example/en/privacy.html\n");
  EXPECT_FALSE(fs::exists(dir / "data" / "analytics.jsonl"));
}

// An opener that never ends (a browser that stays in the foreground): the program still ends.
TEST_F(KestraneExe, ABrowserProgramThatDoesNotEndDoesNotHoldUpTheExit) {
  const fs::path opener = dir / "opener";
  std::ofstream(opener) << "#!/bin/sh\necho $$ > '" << (dir / "opener.pid").string()
                        << "'\nexec sleep 600\n";
  fs::permissions(opener, fs::perms::owner_all);
  const RunResult r =
      Run({"--headless", "--frames", "4", "--command", "ShowPrivacyPolicy@2", "--set",
           "BrowserProgram=" + opener.string(), "--data-dir", (dir / "data").string()});
  std::ifstream pidFile(dir / "opener.pid");
  pid_t pid = 0;
  pidFile >> pid;
  if (pid > 0) ::kill(pid, SIGKILL);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_GT(pid, 0) << "the opener was started";
}

// A mistyped setting is taken but warned about, with the names there are.
TEST_F(KestraneExe, AnUnknownSettingIsWarnedAboutWithTheKnownOnes) {
  const RunResult r = Run({"--headless", "--frames", "2", "--set", "NoSuchKey=1", "--data-dir",
                           (dir / "data").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("--set NoSuchKey: no build setting has this name, so nothing reads it; "
                       "the settings are: "),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("ProbePageUrl"), std::string::npos) << r.err;
}

TEST_F(KestraneExe, ScriptedInputStepAndSettingsAreAccepted) {
  const RunResult r =
      Run({"--headless", "--frames", "40", "--step-ms", "20", "--input",
           "drag:100,100:300,120@10-20", "--input", "key:W@5-15", "--input", "scroll:0.1@30",
           "--input", "tap:100,100@40", "--set", "ContentBaseUrl=http://127.0.0.1:1/", "--data-dir",
           (dir / "data").string(), "--dump=out.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json dump = Dump();
  EXPECT_EQ(dump["frame"], 40);
  EXPECT_NEAR(dump["time"].get<double>(), 0.8, 1e-5);
  // The last frame's input snapshot: the tap (beside the menu's widgets, which would take it) is
  // down at its point, the drag and key are over.
  const nlohmann::json& input = dump["app"]["input"];
  EXPECT_EQ(input["mousePosition"], nlohmann::json::array({100, 100})) << input.dump();
  EXPECT_EQ(input["mouseButtons"], nlohmann::json::array({true, false, false}));
  EXPECT_EQ(input["keysHeld"], nlohmann::json::array());
}

TEST_F(KestraneExe, ScriptedInputIsTheFramesInputSnapshot) {
  const RunResult r =
      Run({"--headless", "--frames", "20", "--input", "drag:100,100:300,120@10-20", "--input",
           "key:W@5-20", "--input", "scroll:0.5@20", "--dump", "out.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json input = Dump()["app"]["input"];
  // In the drag's last frame the pointer has arrived and the button is still held.
  EXPECT_EQ(input["mousePosition"], nlohmann::json::array({300, 120})) << input.dump();
  EXPECT_EQ(input["mouseButtons"][0], true);
  EXPECT_EQ(input["keysHeld"], nlohmann::json::array({"W"}));
  EXPECT_EQ(input["scrollWheel"], 0.5);
}

// The fields of the first component of `type` on the node at `path`, from a state dump.
nlohmann::json ComponentFields(const nlohmann::json& dump, const std::string& path,
                               const std::string& type) {
  for (const auto& n : dump["nodes"])
    if (n["path"] == path)
      for (const auto& c : n["components"])
        if (c["type"] == type) return c["fields"];
  ADD_FAILURE() << "no " << type << " on " << path;
  return {};
}

TEST_F(KestraneExe, TheSettingsFileOfTheDataDirectoryReachesTheWidgets) {
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "settings.text")
      << "ToggleAir=0\nToggleLights=1\nToggleDisasters=0\nDropdownCityDisplay=9\n"
         "SliderSunRotationSpeed=3\nSliderDate=200\nSliderTimeZone=16\nToggleCitiesTiles=0\n"
         "ToggleDisasterTiles=1\nSliderTileHightMulti=4\nSliderTileBumpMulti=2\n"
         "SliderTileGlossMulti=0\nSliderTileGlossPoint=2\nSliderTileLightDir=135\n"
         "ToggleTiles=0\nSelectedLanguage=3\nAlternativeSteering=1\nCacheAutoClear=1\n";
  const RunResult r = Run({"--headless", "--frames", "30", "--data-dir", (dir / "data").string(),
                           "--dump", "out.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json dump = Dump();
  EXPECT_EQ(dump["errorLog"], nlohmann::json::array()) << dump["errorLog"].dump(1);

  const std::string options = "Root/CanvasInGameMenu/MenuOptions/";
  const std::string tiles = "Root/CanvasInGameMenu/MenuOptionsTiles/";
  struct Expected {
    std::string path, type, field;
    nlohmann::json value;
  };
  const std::vector<Expected> expected = {
      {options + "OptionsToggleAir", "Toggle", "isOn", false},
      {options + "OptionsToggleLights", "Toggle", "isOn", true},
      {options + "OptionsToggleDisasters", "Toggle", "isOn", false},
      {options + "CityDisplay", "Dropdown", "value", 9},
      {options + "OptionsSliderSunRotationSpeed", "Slider", "value", 3},
      {options + "OptionsSliderDate", "Slider", "value", 200},
      {options + "OptionsSliderTimeZone", "Slider", "value", 16},
      {tiles + "OptionsToggleCitiesTiles", "Toggle", "isOn", false},
      {tiles + "OptionsToggleDisasterTiles", "Toggle", "isOn", true},
      {tiles + "OptionsSliderTileHightMulti", "Slider", "value", 4},
      {tiles + "OptionsSliderTileBumpMulti", "Slider", "value", 2},
      {tiles + "OptionsSliderTileGlossMulti", "Slider", "value", 0},
      {tiles + "OptionsSliderTileGlossiness", "Slider", "value", 2},
      {tiles + "OptionsSliderTileLightDir", "Slider", "value", 135},
      {options + "OptionsToggleTiles", "Toggle", "isOn", false},
      {tiles + "OptionsToggleOneFingerControl", "Toggle", "isOn", true},
      {"Root/CanvasMainMenu/PanelCacheSettings/ToggleCacheSetting", "Toggle", "isOn", true},
      {"Root/ADO", "ApplicationData", "language", 3},
      {"Root/ADO", "ApplicationData", "SelectedLanguage", "FR"},
      {"Root/ADO", "GUIControl", "GlobeDisasters", false},
      {"Root/ADO", "GUIControl", "GlobeTileLoader", false},
      {"Root/ADO", "GUIControl", "m_FilePath", (dir / "data").string() + "/"},
  };
  for (const Expected& e : expected)
    EXPECT_EQ(ComponentFields(dump, e.path, e.type)[e.field], e.value) << e.path << " " << e.field;
}

TEST_F(KestraneExe, WithoutADisplayItSaysSoAndRunsAFewSecondsHeadless) {
  const RunResult r = Run({}, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("can't open a window (no display"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("running headless"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("91 frames, 3.003 s"), std::string::npos) << r.out;
}

TEST_F(KestraneExe, HeadlessScreenshotIsAPictureOfTheAskedSize) {
  const RunResult r = Run({"--headless", "--frames", "3", "--size", "320x180", "--screenshot",
                           "shot.png", "--dump", "out.json"},
                          kSoftwareGl);
  if (r.status == 1 && r.err.find("no off-screen OpenGL") != std::string::npos)
    GTEST_SKIP() << "no EGL here: " << r.err;
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(PngSize(dir / "shot.png"), std::make_pair(320, 180));
  EXPECT_NE(r.out.find("screenshot written to shot.png"), std::string::npos) << r.out;
  EXPECT_EQ(Dump()["frame"], 3);
  // The screen the logic saw had that size too.
  EXPECT_EQ(r.err.find("rror"), std::string::npos) << r.err;
}

// The globe view drawn headless: a globe in the middle, lit where the sun stands, the sky around
// it dark.
TEST_F(KestraneExe, AfterEnterGlobe2KThePictureShowsTheGlobeInADarkSky) {
  const RunResult r = Run({"--headless", "--frames", "40", "--command", "EnterGlobe2K@5", "--size",
                           "320x180", "--screenshot", "globe.png"},
                          kSoftwareGl);
  if (r.status == 1 && r.err.find("no off-screen OpenGL") != std::string::npos)
    GTEST_SKIP() << "no EGL here: " << r.err;
  ASSERT_EQ(r.status, 0) << r.err;
  const Texture picture = Picture(dir / "globe.png");
  ASSERT_EQ(picture.width(), 320);
  auto brightness = [&](int x0, int y0, int w, int h) {
    float sum = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        const Vec4 c = picture.GetPixel(x, y);
        sum += (c.x + c.y + c.z) / 3;
      }
    return sum / static_cast<float>(w * h);
  };
  // The view looks at 89° W; at 12:03 the sun stands over the meridian of Greenwich, so the
  // globe is lit east of the middle (to the right) and dark west of it. The lit strip is mostly
  // ocean under a low sun, so it is not bright, but several times brighter than the night side.
  const float day = brightness(170, 60, 40, 60);
  const float night = brightness(110, 60, 30, 60);
  // The lower corners (the interface's buttons line the top).
  const float sky = std::max(brightness(0, 0, 30, 30), brightness(290, 0, 30, 30));
  EXPECT_GT(day, 0.12f);
  EXPECT_LT(night, day / 2);
  EXPECT_LT(sky, 0.1f);
}

// The options of the globe view drawn headless: a scripted tap on the night-lights toggle, where
// the first run's dump places its check mark, turns it off, and the picture shows the empty box.
TEST_F(KestraneExe, ATappedToggleOfTheOptionsShowsItsNewState) {
  const std::string checkmark =
      "Root/CanvasInGameMenu/MenuOptions/OptionsToggleLights/Background/Checkmark";
  // The globe view with its options open; `name` names the picture and the dump.
  auto run = [&](const std::string& name, const std::vector<std::string>& input) {
    std::vector<std::string> args = {"--headless",
                                     "--frames",
                                     "14",
                                     "--command",
                                     "EnterGlobe2K@3",
                                     "--command",
                                     "ToggleOptionsMenu@6",
                                     "--screenshot",
                                     name + ".png",
                                     "--dump",
                                     name + ".json"};
    args.insert(args.end(), input.begin(), input.end());
    return Run(args, kSoftwareGl);
  };
  const RunResult before = run("before", {});
  if (before.status == 1 && before.err.find("no off-screen OpenGL") != std::string::npos)
    GTEST_SKIP() << "no EGL here: " << before.err;
  ASSERT_EQ(before.status, 0) << before.err;
  const nlohmann::json dumpBefore = Dump("before.json");
  const nlohmann::json* mark = DumpNode(dumpBefore, checkmark);
  ASSERT_TRUE(mark);
  ASSERT_TRUE((*mark)["activeInHierarchy"]);
  // Overlay canvases place their widgets in screen pixels, y up.
  const int x = static_cast<int>((*mark)["position"][0].get<float>());
  const int y = static_cast<int>((*mark)["position"][1].get<float>());

  const RunResult after =
      run("after", {"--input", "tap:" + std::to_string(x) + "," + std::to_string(y) + "@10"});
  ASSERT_EQ(after.status, 0) << after.err;
  const std::string toggle = "Root/CanvasInGameMenu/MenuOptions/OptionsToggleLights";
  const nlohmann::json dumpAfter = Dump("after.json");
  ASSERT_TRUE(DumpNode(dumpBefore, toggle) && DumpNode(dumpAfter, toggle));
  EXPECT_EQ(DumpFields(*DumpNode(dumpBefore, toggle), "Toggle")["isOn"], true);
  EXPECT_EQ(DumpFields(*DumpNode(dumpAfter, toggle), "Toggle")["isOn"], false);

  // Within the check mark: its blue before, the white of the empty box after.
  const Texture a = Picture(dir / "before.png"), b = Picture(dir / "after.png");
  ASSERT_EQ(a.width(), 1280);
  ASSERT_EQ(b.width(), 1280);
  for (const auto& [dx, dy] : {std::pair{0, 0}, {-6, -6}, {6, 6}, {-6, 6}, {6, -6}}) {
    const Vec4 on = a.GetPixel(x + dx, y + dy), off = b.GetPixel(x + dx, y + dy);
    EXPECT_GT(on.z, on.x + 0.3f) << dx << "," << dy;
    EXPECT_GT(off.x, 0.9f) << dx << "," << dy;
  }
}

TEST_F(KestraneExe, AnUnwritableScreenshotFailsTheRun) {
  const RunResult r =
      Run({"--headless", "--frames", "1", "--size", "8x8", "--screenshot", "missing-dir/a.png"},
          kSoftwareGl);
  if (r.err.find("no off-screen OpenGL") != std::string::npos) GTEST_SKIP() << r.err;
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Screenshot: can't write missing-dir/a.png"), std::string::npos) << r.err;
}

// The real window under a virtual X server: it opens, draws, closes when asked and leaves a
// picture of itself.
TEST_F(KestraneExe, UnderXvfbTheWindowOpensRendersAndClosesOnRequest) {
  if (!HaveProgram("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
  const RunResult r = Run({"--frames", "10", "--screenshot", "window.png", "--dump", "out.json",
                           "--data-dir", (dir / "window-data").string()},
                          std::string(kUnderXvfb) + " -s '-screen 0 1600x900x24'");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("running headless"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("frames drawn"), std::string::npos) << r.out;
  EXPECT_EQ(PngSize(dir / "window.png"), std::make_pair(1280, 720));
  EXPECT_EQ(Dump()["frame"], 10);
  // The picture shows the interface over the clear colour: a good part of it differs from the
  // colour of the top left corner.
  const Texture picture = Picture(dir / "window.png");
  ASSERT_EQ(picture.width(), 1280);
  const Vec4 corner = picture.GetPixel(0, 719);
  int drawn = 0;
  for (int y = 0; y < 720; y += 4)
    for (int x = 0; x < 1280; x += 4) drawn += glm::length(picture.GetPixel(x, y) - corner) > 0.05f;
  EXPECT_GT(drawn, 1280 * 720 / 16 / 20) << "hardly anything but the clear colour";
  // It is the main menu: its panels and buttons (the right half; the globe turns on the left)
  // look as in the picture the headless runner makes of the same frame.
  const RunResult headless = Run({"--headless", "--frames", "10", "--screenshot", "headless.png",
                                  "--data-dir", (dir / "data").string()},
                                 kSoftwareGl);
  ASSERT_EQ(headless.status, 0) << headless.err;
  const Texture expected = Picture(dir / "headless.png");
  ASSERT_EQ(expected.width(), 1280);
  int compared = 0, differing = 0;
  for (int y = 0; y < 720; y += 2)
    for (int x = 760; x < 1280; x += 2) {
      ++compared;
      differing += glm::length(picture.GetPixel(x, y) - expected.GetPixel(x, y)) > 0.1f;
    }
  EXPECT_LT(differing, compared / 50) << "of " << compared << " pixels of the menu side";

  // Escape ends the program from the main menu on the second press (the first shows the quit
  // hint), and in the globe view it only goes back to the main menu (small windows: only the
  // frame count matters).
  const std::string data = (dir / "window-data").string();
  const RunResult esc = Run({"--input", "key:Escape@5", "--input", "key:Escape@9", "--dump",
                             "esc.json", "--data-dir", data, "--size", "320x180"},
                            kUnderXvfb);
  ASSERT_EQ(esc.status, 0) << esc.out << esc.err;
  EXPECT_EQ(Dump("esc.json")["frame"], 9);
  const RunResult globe =
      Run({"--frames", "12", "--command", "EnterGlobe2K@2", "--input", "key:Escape@6", "--dump",
           "globe.json", "--data-dir", data, "--size", "320x180"},
          kUnderXvfb);
  ASSERT_EQ(globe.status, 0) << globe.out << globe.err;
  EXPECT_EQ(Dump("globe.json")["frame"], 12);
}

TEST_F(KestraneExe, HelpAndVersion) {
  RunResult r = Run({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("--headless"), std::string::npos) << r.out;
  r = Run({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string("kestrane ") + AppVersion() + "\n");
}

TEST_F(KestraneExe, AnUnwritableDumpFailsTheRun) {
  const RunResult r = Run({"--headless", "--frames", "1", "--dump", "missing-dir/out.json"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("State dump: can't write missing-dir/out.json"), std::string::npos) << r.err;
}

struct BadArgs {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};

class KestraneBadArguments : public KestraneExe, public ::testing::WithParamInterface<BadArgs> {};

TEST_P(KestraneBadArguments, StopWithStatusTwoAndAClearMessage) {
  const RunResult r = Run(GetParam().args);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("kestrane: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Usage:"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "out.json"));
}

const BadArgs kBadArgs[] = {
    {"UnknownOption", {"--bogus"}, "unknown argument \"--bogus\""},
    {"StrayWord", {"stray"}, "unknown argument \"stray\""},
    {"HeadlessWithoutFrames", {"--headless", "--dump", "out.json"}, "--headless needs --frames N"},
    {"FramesWithoutValue", {"--headless", "--frames"}, "--frames needs a value"},
    {"FramesNotANumber",
     {"--headless", "--frames", "x"},
     "--frames \"x\": expected a whole number"},
    {"FramesZero", {"--headless", "--frames", "0"}, "--frames \"0\": expected a whole number"},
    {"StepZero", {"--headless", "--frames", "3", "--step-ms", "0"}, "--step-ms \"0\""},
    {"StepNotANumber", {"--headless", "--frames", "3", "--step-ms", "fast"}, "--step-ms \"fast\""},
    {"CommandWithoutFrame",
     {"--headless", "--frames", "3", "--command", "X"},
     "--command \"X\": expected Name@FRAME"},
    {"CommandWithoutName", {"--headless", "--frames", "3", "--command", "@2"}, "--command \"@2\""},
    {"CommandAtFrameZero",
     {"--headless", "--frames", "3", "--command", "X@0"},
     "--command \"X@0\""},
    {"CommandBeyondTheFrameCap",
     {"--headless", "--command", "X@9223372036854775807"},
     "--command \"X@9223372036854775807\": expected Name@FRAME, with a frame from 1 to 100000000"},
    {"InputBeyondTheFrameCap",
     {"--headless", "--input", "key:W@1-1000000000000"},
     "--input \"key:W@1-1000000000000\": frames from 1 to 100000000"},
    {"CommandAfterTheLastFrame",
     {"--headless", "--frames", "3", "--command", "X@4", "--dump", "out.json"},
     "--command X@4: the run ends after 3 frames"},
    {"InputDragMissingEnd",
     {"--headless", "--frames", "3", "--input", "drag:1,2@1"},
     "--input: input script \"drag:1,2@1\": wrong number"},
    {"InputTapOneCoordinate",
     {"--headless", "--frames", "3", "--input", "tap:1@1"},
     "input script \"tap:1@1\": the position must be X,Y"},
    {"InputKeyWithoutName",
     {"--headless", "--frames", "3", "--input", "key:@1"},
     "unknown key \"\""},
    {"InputScrollNotANumber",
     {"--headless", "--frames", "3", "--input", "scroll:much@1"},
     "the wheel value must be a number"},
    {"InputUnknownAction",
     {"--headless", "--frames", "3", "--input", "wave:1@1"},
     "unknown action"},
    {"InputWithoutFrame",
     {"--headless", "--frames", "3", "--input", "tap:1,2"},
     "needs exactly one \"@\""},
    {"InputRangeBackwards",
     {"--headless", "--frames", "3", "--input", "key:W@3-2"},
     "the range ends before it starts"},
    {"InputRangePastTheEnd",
     {"--headless", "--frames", "3", "--input", "key:W@2-9"},
     "the run ends after 3 frames"},
    {"InputScrollPastTheEnd",
     {"--headless", "--frames", "3", "--input", "scroll:1@4"},
     "the run ends after 3 frames"},
    {"InputOverlapping",
     {"--headless", "--frames", "9", "--input", "tap:1,1@2", "--input", "drag:1,1:5,5@2-4"},
     "overlaps an earlier"},
    {"SetWithoutValue",
     {"--headless", "--frames", "3", "--set", "NoValue"},
     "--set \"NoValue\": expected Key=Value"},
    {"DataDirEmpty",
     {"--headless", "--frames", "3", "--data-dir", ""},
     "--data-dir needs a directory"},
    {"HeadlessWithValue", {"--headless=yes"}, "--headless takes no value"},
    {"SizeOneNumber",
     {"--headless", "--frames", "1", "--size", "640"},
     "--size \"640\": expected WIDTHxHEIGHT"},
    {"SizeZeroWidth", {"--headless", "--frames", "1", "--size", "0x10"}, "--size \"0x10\""},
    {"SizeTooWide", {"--headless", "--frames", "1", "--size", "9000x10"}, "each from 1 to 8192"},
    {"SizeNegativeHeight", {"--headless", "--frames", "1", "--size", "10x-1"}, "--size \"10x-1\""},
    {"ScreenshotEmpty",
     {"--headless", "--frames", "1", "--screenshot", ""},
     "--screenshot needs a file name"},
};

INSTANTIATE_TEST_SUITE_P(Cases, KestraneBadArguments, ::testing::ValuesIn(kBadArgs),
                         test::CaseName());

}  // namespace
}  // namespace kst
