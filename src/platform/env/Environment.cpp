/*
 * Describes the machine the program runs on and holds the one current description the logic reads.
 * LinuxDesktop builds an Environment through a lookup function, so a caller can supply its own
 * variables; the data directory comes from those, or else from the password database or the
 * working directory. Current and SetCurrent share a single static object made on first use. A
 * table ties each platform to its two names, and both name conversions search it.
 */
#include "platform/env/Environment.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "platform/core/Log.h"

namespace kst {
namespace {

struct PlatformNames {
  RuntimePlatform platform;
  std::string_view name;        // as the engine spells it
  std::string_view identifier;  // the enumerator
};

// A platform without a row here has no name: PlatformName asserts on it and PlatformFromName
// cannot return it.
constexpr std::array kPlatformNames = {
    PlatformNames{RuntimePlatform::Android, "Android", "Android"},
    PlatformNames{RuntimePlatform::IPhone, "IPhonePlayer", "IPhone"},
    PlatformNames{RuntimePlatform::WebGL, "WebGLPlayer", "WebGL"},
    PlatformNames{RuntimePlatform::WindowsPlayer, "WindowsPlayer", "WindowsPlayer"},
    PlatformNames{RuntimePlatform::OSXPlayer, "OSXPlayer", "OSXPlayer"},
    PlatformNames{RuntimePlatform::WindowsEditor, "WindowsEditor", "WindowsEditor"},
    PlatformNames{RuntimePlatform::Linux, "LinuxPlayer", "Linux"},
};

constexpr std::string_view kAppFolder = "kestrane";

// Built on first use from the real process variables, even when that first use is SetCurrent,
// which then overwrites it in place. References from Current therefore show the new values
// afterwards.
Environment& CurrentEnvironment() {
  static Environment environment = Environment::LinuxDesktop();
  return environment;
}

// The home directory: $HOME, else the password database's entry, else the working directory.
std::string HomeDirectory(const Environment::VariableLookup& lookup) {
  if (auto home = lookup("HOME"); home && !home->empty()) return *home;
  // getpwuid_r puts the entry's strings in this buffer, so the directory is copied into the
  // returned string before the buffer goes.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir) {
    return found->pw_dir;
  }
  return ".";
}

std::string KernelName() {
  utsname names{};
  if (uname(&names) != 0) return "Linux";
  return std::string(names.sysname) + " " + names.release;
}

}  // namespace

std::optional<std::string> Environment::ProcessVariable(std::string_view name) {
  // getenv needs a terminated string, which a string_view need not be, hence the copy. A variable
  // set to nothing gives an empty string, not nullopt.
  const char* value = std::getenv(std::string(name).c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

Environment Environment::LinuxDesktop(const VariableLookup& lookup) {
  Environment env;
  env.platform_ = RuntimePlatform::Linux;
  env.deviceType_ = DeviceType::Desktop;
  env.operatingSystem_ = KernelName();
  // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored.
  std::string base;
  if (auto xdg = lookup("XDG_DATA_HOME"); xdg && !xdg->empty() && xdg->front() == '/') {
    base = *xdg;
  } else {
    base = HomeDirectory(lookup) + "/.local/share";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // With XDG_DATA_HOME set to "/data/" the trailing slash is gone by now, giving "/data/kestrane".
  env.dataPath_ = base + "/" + std::string(kAppFolder);
  env.persistentDataPath_ = env.dataPath_;
  return env;
}

const Environment& Environment::Current() {
  return CurrentEnvironment();
}
void Environment::SetCurrent(const Environment& environment) {
  CurrentEnvironment() = environment;
}

std::string_view Environment::PlatformName(RuntimePlatform platform) {
  const auto it = std::ranges::find(kPlatformNames, platform, &PlatformNames::platform);
  KST_ASSERT(it != kPlatformNames.end(), "Environment::PlatformName: unknown platform");
  return it->name;
}

std::optional<RuntimePlatform> Environment::PlatformFromName(std::string_view name) {
  for (const auto& entry : kPlatformNames) {
    if (entry.name == name || entry.identifier == name) return entry.platform;
  }
  return std::nullopt;
}

bool Environment::IsMobilePlatform() const {
  return platform_ == RuntimePlatform::Android || platform_ == RuntimePlatform::IPhone;
}

void Environment::SetScreenSize(int width, int height) {
  KST_ASSERT(width > 0 && height > 0, "Environment::SetScreenSize: sizes must be positive");
  screenWidth_ = width;
  screenHeight_ = height;
}

ScreenOrientation Environment::Orientation() const {
  if (orientation_) return *orientation_;
  // A square screen counts as portrait, since the width must be greater.
  return screenWidth_ > screenHeight_ ? ScreenOrientation::LandscapeLeft
                                      : ScreenOrientation::Portrait;
}

bool Environment::IsLandscape() const {
  const ScreenOrientation o = Orientation();
  return o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
}

}  // namespace kst
