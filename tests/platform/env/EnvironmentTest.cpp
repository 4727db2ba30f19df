/*
 * Exercises the record of platform, paths, screen and device that the program consults. The Linux
 * tests pass their variables through a lookup function built from a map, so that results don't
 * depend on the shell that runs them. Other tests use the setters directly and check values
 * derived from them, such as the orientation. One test replaces the shared current environment and
 * has to put the earlier one back.
 */
#include "platform/env/Environment.h"

#include <gtest/gtest.h>

#include <map>

namespace kst {
namespace {

// The returned function owns the map, so it stays usable after the caller's argument is gone. An
// absent name gives nullopt, while a variable set to "" gives an empty string; the cases below
// need both.
Environment::VariableLookup Variables(std::map<std::string, std::string> values) {
  return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
    const auto it = values.find(std::string(name));
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

struct DataDirCase {
  std::map<std::string, std::string> variables;
  // Expected for both dataPath and persistentDataPath.
  const char* expected;
};

TEST(Environment, LinuxDataDirectoryFollowsXdgRules) {
  // XDG_DATA_HOME counts only when it is an absolute path. An empty or relative value falls back
  // to .local/share under HOME, and a trailing slash must not lead to a double one.
  const DataDirCase cases[] = {
      {{{"XDG_DATA_HOME", "/srv/data"}, {"HOME", "/home/ann"}}, "/srv/data/kestrane"},
      {{{"XDG_DATA_HOME", "/srv/data/"}, {"HOME", "/home/ann"}}, "/srv/data/kestrane"},
      {{{"XDG_DATA_HOME", "relative/dir"}, {"HOME", "/home/ann"}},
       "/home/ann/.local/share/kestrane"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/ann"}}, "/home/ann/.local/share/kestrane"},
      {{{"HOME", "/home/bob"}}, "/home/bob/.local/share/kestrane"},
  };
  for (const auto& c : cases) {
    const Environment env = Environment::LinuxDesktop(Variables(c.variables));
    EXPECT_EQ(env.dataPath(), c.expected);
    EXPECT_EQ(env.persistentDataPath(), c.expected);
  }
}

TEST(Environment, WithoutHomeTheAccountsDirectoryIsUsed) {
  // With no variables at all, the home directory comes from the account running the test. It
  // differs between machines, so only the end of the path is compared.
  const Environment env = Environment::LinuxDesktop(Variables({}));
  const std::string suffix = "/.local/share/kestrane";
  // Guards the subtraction below, which would wrap round for a shorter path. Strictly greater also
  // demands that something stands before the suffix.
  ASSERT_GT(env.dataPath().size(), suffix.size());
  EXPECT_EQ(env.dataPath().substr(env.dataPath().size() - suffix.size()), suffix);
}

TEST(Environment, LinuxDesktopDefaults) {
  const Environment env = Environment::LinuxDesktop(Variables({{"HOME", "/h"}}));
  EXPECT_EQ(env.platform(), RuntimePlatform::Linux);
  EXPECT_EQ(Environment::PlatformName(env.platform()), "LinuxPlayer");
  EXPECT_FALSE(env.IsMobilePlatform());
  EXPECT_EQ(env.deviceType(), DeviceType::Desktop);
  // Only the start is fixed; the rest depends on the system.
  EXPECT_EQ(env.operatingSystem().rfind("Linux ", 0), 0u) << env.operatingSystem();
  EXPECT_TRUE(env.streamingAssetsPath().empty());
  EXPECT_TRUE(env.absoluteUrl().empty());
  EXPECT_EQ(env.screenWidth(), 1280);
  EXPECT_EQ(env.screenHeight(), 720);
  EXPECT_TRUE(env.IsLandscape());
}

TEST(Environment, PlatformNamesRoundTrip) {
  // Listed by hand: a platform added to the enum is not covered until it is added here too.
  const RuntimePlatform all[] = {RuntimePlatform::Android,   RuntimePlatform::IPhone,
                                 RuntimePlatform::WebGL,     RuntimePlatform::WindowsPlayer,
                                 RuntimePlatform::OSXPlayer, RuntimePlatform::WindowsEditor,
                                 RuntimePlatform::Linux};
  for (RuntimePlatform p : all) {
    EXPECT_EQ(Environment::PlatformFromName(Environment::PlatformName(p)), p);
  }
  EXPECT_EQ(Environment::PlatformName(RuntimePlatform::Android), "Android");
  EXPECT_EQ(Environment::PlatformName(RuntimePlatform::IPhone), "IPhonePlayer");
  EXPECT_EQ(Environment::PlatformName(RuntimePlatform::WebGL), "WebGLPlayer");
  // Besides the names that PlatformName returns, the short forms "IPhone" and "Linux" are
  // understood. Matching is case-sensitive, so "android" is refused.
  EXPECT_EQ(Environment::PlatformFromName("IPhone"), RuntimePlatform::IPhone);
  EXPECT_EQ(Environment::PlatformFromName("Linux"), RuntimePlatform::Linux);
  EXPECT_EQ(Environment::PlatformFromName("android"), std::nullopt);
  EXPECT_EQ(Environment::PlatformFromName(""), std::nullopt);
}

TEST(Environment, MobilePlatforms) {
  Environment env;
  env.SetPlatform(RuntimePlatform::Android);
  EXPECT_TRUE(env.IsMobilePlatform());
  env.SetPlatform(RuntimePlatform::IPhone);
  EXPECT_TRUE(env.IsMobilePlatform());
  env.SetPlatform(RuntimePlatform::WebGL);
  EXPECT_FALSE(env.IsMobilePlatform());
}

TEST(Environment, OrientationFollowsTheScreenUnlessSet) {
  Environment env;
  env.SetScreenSize(1080, 1920);
  EXPECT_EQ(env.Orientation(), ScreenOrientation::Portrait);
  EXPECT_FALSE(env.IsLandscape());
  // A square screen counts as portrait; landscape needs a width greater than the height.
  env.SetScreenSize(1000, 1000);
  EXPECT_EQ(env.Orientation(), ScreenOrientation::Portrait);
  env.SetScreenSize(1920, 1080);
  EXPECT_EQ(env.Orientation(), ScreenOrientation::LandscapeLeft);
  // An orientation that was set wins over the screen, which is still 1920 by 1080 here.
  env.SetOrientation(ScreenOrientation::PortraitUpsideDown);
  EXPECT_EQ(env.Orientation(), ScreenOrientation::PortraitUpsideDown);
  EXPECT_FALSE(env.IsLandscape());
  env.SetScreenSize(1080, 1920);
  env.SetOrientation(ScreenOrientation::LandscapeRight);
  EXPECT_TRUE(env.IsLandscape());
  // Clearing the set value goes back to the screen, 1080 by 1920, hence portrait.
  env.SetOrientation(std::nullopt);
  EXPECT_FALSE(env.IsLandscape());
}

TEST(Environment, CurrentEnvironmentIsShared) {
  // A copy, not a reference, so that it keeps the old values when the current environment is
  // replaced.
  const Environment saved = Environment::Current();
  Environment web = saved;
  web.SetPlatform(RuntimePlatform::WebGL);
  web.SetAbsoluteUrl("http://127.0.0.1:8000/app/index.html");
  web.SetDeviceType(DeviceType::Handheld);
  web.SetOperatingSystem("iOS 17.2");
  Environment::SetCurrent(web);
  EXPECT_EQ(Environment::Current().platform(), RuntimePlatform::WebGL);
  EXPECT_EQ(Environment::Current().absoluteUrl(), "http://127.0.0.1:8000/app/index.html");
  EXPECT_EQ(Environment::Current().deviceType(), DeviceType::Handheld);
  EXPECT_EQ(Environment::Current().operatingSystem(), "iOS 17.2");
  // Later tests in the same process would otherwise run as WebGL.
  Environment::SetCurrent(saved);
  EXPECT_EQ(Environment::Current().platform(), saved.platform());
}

TEST(EnvironmentDeath, ScreenSizesMustBePositive) {
  Environment env;
  // The statement runs in a child process, which must die with this text on its error output. One
  // side of zero is enough, even with a valid height.
  EXPECT_DEATH(env.SetScreenSize(0, 10), "Environment::SetScreenSize");
}

}  // namespace
}  // namespace kst
