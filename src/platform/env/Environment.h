#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kst {

// Which build the program behaves as. It is a runtime value so that every per-platform branch of
// the logic can run in a test; the desktop build that ships reports Linux.
enum class RuntimePlatform {
  Android,
  IPhone,
  WebGL,
  WindowsPlayer,
  OSXPlayer,
  WindowsEditor,
  Linux
};

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };
enum class DeviceType { Unknown, Handheld, Console, Desktop };

// The app's environment: platform identity, the directories it reads and writes, the page address
// of a web build, the screen, and the device. The engine keeps one current environment, which the
// logic reads through Current(); the app (or a test) sets it up at start.
class Environment {
 public:
  // Looks up a process environment variable; none when it is not set.
  using VariableLookup = std::function<std::optional<std::string>(std::string_view name)>;

  // The desktop Linux defaults: platform Linux, device Desktop, a 1280 × 720 screen, the
  // operating system as the kernel names itself ("Linux 6.1.0-18-amd64"), and as data and
  // persistent-data directory $XDG_DATA_HOME/kestrane, or ~/.local/share/kestrane when that
  // variable is unset or not an absolute path. The streaming-assets directory and the page
  // address start empty; the app sets the directory to its shipped content.
  static Environment LinuxDesktop(const VariableLookup& lookup = ProcessVariable);
  static std::optional<std::string> ProcessVariable(std::string_view name);

  static const Environment& Current();
  static void SetCurrent(const Environment& environment);

  // The platform's name as the engine spells it: "Android", "IPhonePlayer", "WebGLPlayer",
  // "WindowsPlayer", "OSXPlayer", "WindowsEditor", "LinuxPlayer".
  static std::string_view PlatformName(RuntimePlatform platform);
  // Reads a name as PlatformName writes it, or the enumerator's name ("IPhone", "Linux").
  static std::optional<RuntimePlatform> PlatformFromName(std::string_view name);

  RuntimePlatform platform() const { return platform_; }
  void SetPlatform(RuntimePlatform platform) { platform_ = platform; }
  bool IsMobilePlatform() const;  // Android or iPhone

  const std::string& dataPath() const { return dataPath_; }
  void SetDataPath(std::string path) { dataPath_ = std::move(path); }
  const std::string& persistentDataPath() const { return persistentDataPath_; }
  void SetPersistentDataPath(std::string path) { persistentDataPath_ = std::move(path); }
  const std::string& streamingAssetsPath() const { return streamingAssetsPath_; }
  void SetStreamingAssetsPath(std::string path) { streamingAssetsPath_ = std::move(path); }
  // The absolute address of the running page (web build); empty elsewhere.
  const std::string& absoluteUrl() const { return absoluteUrl_; }
  void SetAbsoluteUrl(std::string url) { absoluteUrl_ = std::move(url); }

  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void SetScreenSize(int width, int height);
  // The orientation set by the device, or else landscape-left when the screen is wider than
  // tall and portrait otherwise.
  ScreenOrientation Orientation() const;
  void SetOrientation(std::optional<ScreenOrientation> orientation) { orientation_ = orientation; }
  bool IsLandscape() const;

  const std::string& operatingSystem() const { return operatingSystem_; }
  void SetOperatingSystem(std::string text) { operatingSystem_ = std::move(text); }
  DeviceType deviceType() const { return deviceType_; }
  void SetDeviceType(DeviceType type) { deviceType_ = type; }

 private:
  RuntimePlatform platform_ = RuntimePlatform::Linux;
  std::string dataPath_;
  std::string persistentDataPath_;
  std::string streamingAssetsPath_;
  std::string absoluteUrl_;
  int screenWidth_ = 1280;
  int screenHeight_ = 720;
  std::optional<ScreenOrientation> orientation_;
  std::string operatingSystem_;
  DeviceType deviceType_ = DeviceType::Desktop;
};

}  // namespace kst
