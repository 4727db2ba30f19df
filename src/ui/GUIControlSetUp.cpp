// The interface controller's set-up when it first becomes active.
#include <string>
#include <string_view>

#include "core/ApplicationData.h"
#include "platform/env/Environment.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The directory, ending in "/", of the settings file and the shared screenshot. Phones write
// into the app's persistent data directory. The Linux desktop build writes into its per-user
// data directory ($XDG_DATA_HOME/kestrane, or --data-dir). The other builds write next to their
// data folder: its path with "Assets" replaced by "Data/".
std::string SettingsDirectory(const Environment& environment) {
  if (environment.IsMobilePlatform()) return environment.persistentDataPath() + "/";
  if (environment.platform() == RuntimePlatform::Linux) return environment.dataPath() + "/";
  return ReplaceAll(environment.dataPath(), "Assets", "Data/") + "/";
}

}  // namespace

void GUIControl::Awake() {
  ADO = ApplicationData::GetADO();
  m_FilePath = SettingsDirectory(Environment::Current());
}

}  // namespace kst
