// kestrane-globe-content refuses bad input with a message and exit status 1 (2 for a usage
// error) instead of writing content from it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/TempDir.h"

namespace kst {
namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status = -1;
  std::string err;
};

// Wraps an argument for the shell so that spaces and special characters pass unchanged. Nothing
// can be escaped inside single quotes, so a quote closes them, adds an escaped one and reopens:
// it's becomes 'it'\''s'.
std::string Quote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class GlobeContentTool : public ::testing::Test {
 protected:
  // Runs the tool through the shell and waits for it, so stderr.txt is complete when it is read.
  // Both output files are overwritten by each run, and only the error text is returned. A status
  // of -1 means that the shell did not exit normally.
  RunResult Run(const std::vector<std::string>& args) {
    std::string cmd = Quote(KST_GLOBE_CONTENT_EXE);
    for (const auto& a : args) cmd += " " + Quote(a);
    cmd +=
        " >" + Quote((dir / "stdout.txt").string()) + " 2>" + Quote((dir / "stderr.txt").string());
    int raw = std::system(cmd.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(dir / "stderr.txt");
    std::ostringstream s;
    s << in.rdbuf();
    r.err = s.str();
    return r;
  }

  // The package cache of the content build, when it has been filled.
  static std::optional<fs::path> Cache() {
    // KST_DATA_CACHE replaces the default folder. Either one counts as filled only if the marker
    // of a fetched package is there, so a folder that merely exists gives nothing.
    fs::path cache = fs::path(KST_SOURCE_CONTENT_DIR) / "../build/data-cache";
    if (const char* env = std::getenv("KST_DATA_CACHE")) cache = env;
    if (!fs::exists(cache / "deb/marble-qt-data/.fetched")) return std::nullopt;
    return cache;
  }

  // An authored folder like content/ (what the tool reads of it), with one file replaced.
  fs::path AuthoredWith(const std::string& file, const std::string& text) {
    // The replacement is written last because it overwrites a copied file. The copy calls throw
    // when a target file exists, so the folder has to be removed before a second call within one
    // test.
    const fs::path source = KST_SOURCE_CONTENT_DIR;
    fs::path authored = dir / "authored";
    fs::create_directories(authored / "globe");
    fs::create_directories(authored / "scenes/globe");
    fs::copy(source / "build-settings.json", authored);
    fs::copy(source / kCameraRig, authored / kCameraRig);
    for (const auto& f : fs::directory_iterator(source / "globe"))
      fs::copy(f.path(), authored / "globe" / f.path().filename());
    std::ofstream(authored / file, std::ios::trunc) << text;
    return authored;
  }

  static constexpr const char* kCameraRig = "scenes/globe/camera-rig.json";

  // Has to be declared before dir, which refers to its path: members are initialised in this
  // order. Each test gets a fixture, and so a folder, of its own.
  test::TempDir temp;
  const fs::path& dir = temp.path();
};

// In turn: no arguments, an option without its value, a level that is not accepted, and a required
// option left out.
TEST_F(GlobeContentTool, WrongUsageIsStatusTwo) {
  EXPECT_EQ(Run({}).status, 2);
  EXPECT_EQ(Run({"build", "--data"}).status, 2);
  EXPECT_EQ(Run({"build", "--data", "a", "--authored", "b", "--out", "c", "--levels", "3K"}).status,
            2);
  EXPECT_EQ(Run({"build", "--data", "a", "--authored", "b"}).status, 2) << "--out is required";
}

TEST_F(GlobeContentTool, MissingDataIsReportedAndNothingIsWritten) {
  fs::create_directories(dir / "empty");
  RunResult r = Run({"build", "--data", (dir / "empty").string(), "--authored",
                     KST_SOURCE_CONTENT_DIR, "--out", (dir / "out").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot read the picture"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("bluemarble.jpg"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST_F(GlobeContentTool, RampWhoseStopsFallIsRefused) {
  auto cache = Cache();
  if (!cache) GTEST_SKIP() << "the content build's package cache is empty (scripts/content.sh)";
  // The third stop, 50 m, falls below the second at 100 m, while the colours are in range, so only
  // the order can be at fault.
  fs::path authored = AuthoredWith("globe/aster-ramp.json",
                                   R"({"stops": [[0, 0, 0, 0], [100, 9, 9, 9], [50, 1, 2, 3]]})");
  RunResult r = Run({"build", "--data", cache->string(), "--authored", authored.string(), "--out",
                     (dir / "out").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("[50,1,2,3] lies below the one before it"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST_F(GlobeContentTool, RampWithAColourOutOfRangeIsRefused) {
  auto cache = Cache();
  if (!cache) GTEST_SKIP() << "the content build's package cache is empty (scripts/content.sh)";
  // Only the blue value 300 breaks a rule here; the elevations rise from -100 to 0.
  fs::path authored =
      AuthoredWith("globe/sea-floor-ramp.json", R"({"stops": [[-100, 0, 0, 300], [0, 9, 9, 9]]})");
  RunResult r = Run({"build", "--data", cache->string(), "--authored", authored.string(), "--out",
                     (dir / "out").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is not [metres, r, g, b] with 0–255"), std::string::npos) << r.err;
}

// The globe scenes' cameras take their orbit from the main scene's globe camera; a rig without
// it stops the build before anything is read or written.
TEST_F(GlobeContentTool, CameraRigWithoutTheGlobeCameraIsRefused) {
  // The first rig is JSON cut off in the middle; the second parses and has the named node, but
  // with a Camera component where a RotatingCamera is needed.
  const struct {
    const char* rig;
    const char* message;
  } cases[] = {
      {"{\"nodes\": [{\"name\": \"UI_CamRotator\"", "cannot read the globe camera rig"},
      {R"({"nodes": [{"name": "UI_CamRotator", "children": [{"name": "MainRotationCamera",
          "components": [{"type": "Camera"}]}]}]})",
       "no node MainRotationCamera with a RotatingCamera"},
  };
  for (const auto& c : cases) {
    const fs::path authored = AuthoredWith(kCameraRig, c.rig);
    // With an empty data folder, getting the rig's message rather than one about pictures shows
    // that the rig is checked first.
    fs::create_directories(dir / "empty");
    RunResult r = Run({"build", "--data", (dir / "empty").string(), "--authored", authored.string(),
                       "--out", (dir / "out").string()});
    EXPECT_EQ(r.status, 1) << c.rig;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("camera-rig.json"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "out"));
    fs::remove_all(authored);
  }
}

}  // namespace
}  // namespace kst
