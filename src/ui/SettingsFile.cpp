// The settings file "settings.text": the user's options as 18 key=value lines in a fixed order,
// mirrored from and to the interface controller's widgets and the language index.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "core/ApplicationData.h"
#include "platform/bundle/BundleName.h"
#include "platform/bundle/FileBytes.h"
#include "platform/core/Log.h"
#include "platform/env/Environment.h"
#include "platform/text/NumberFormatter.h"
#include "platform/text/NumberParser.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

constexpr const char* kFileName = "settings.text";
constexpr const char* kTemporarySuffix = ".tmp";

// What reading a line does beyond setting its widget.
enum class AfterRead { Nothing, Disasters, CityDisplay, TileLoader, Language };

// One line of the file: its key and the widget (or, for the language, no widget) it mirrors.
struct SettingLine {
  std::string_view key;
  Ref<Toggle> GUIControl::*toggle = nullptr;
  Ref<Slider> GUIControl::*slider = nullptr;
  Ref<Dropdown> GUIControl::*dropdown = nullptr;
  AfterRead after = AfterRead::Nothing;
};

constexpr SettingLine ToggleLine(std::string_view key, Ref<Toggle> GUIControl::*toggle,
                                 AfterRead after = AfterRead::Nothing) {
  return {key, toggle, nullptr, nullptr, after};
}
constexpr SettingLine SliderLine(std::string_view key, Ref<Slider> GUIControl::*slider) {
  return {key, nullptr, slider, nullptr, AfterRead::Nothing};
}

// The lines in file order. Newer keys were appended at the end over time.
constexpr std::array<SettingLine, 18> kLines = {{
    ToggleLine("ToggleAir", &GUIControl::OptionsToggleAir),
    ToggleLine("ToggleLights", &GUIControl::OptionsToggleLights),
    ToggleLine("ToggleDisasters", &GUIControl::OptionsToggleDisasters, AfterRead::Disasters),
    {"DropdownCityDisplay", nullptr, nullptr, &GUIControl::CityDisplay, AfterRead::CityDisplay},
    SliderLine("SliderSunRotationSpeed", &GUIControl::OptionsSliderSunRotationSpeed),
    SliderLine("SliderDate", &GUIControl::OptionsSliderDate),
    SliderLine("SliderTimeZone", &GUIControl::OptionsSliderTimeZone),
    ToggleLine("ToggleCitiesTiles", &GUIControl::OptionsToggleCitiesTiles),
    ToggleLine("ToggleDisasterTiles", &GUIControl::OptionsToggleDisasterTiles),
    SliderLine("SliderTileHightMulti", &GUIControl::OptionsSliderTileHightMulti),
    SliderLine("SliderTileBumpMulti", &GUIControl::OptionsSliderTileBumpMulti),
    SliderLine("SliderTileGlossMulti", &GUIControl::OptionsSliderTileGlossMulti),
    SliderLine("SliderTileGlossPoint", &GUIControl::OptionsSliderTileGlossiness),
    SliderLine("SliderTileLightDir", &GUIControl::OptionsSliderTileLightDir),
    ToggleLine("ToggleTiles", &GUIControl::OptionsToggleTiles, AfterRead::TileLoader),
    {"SelectedLanguage", nullptr, nullptr, nullptr, AfterRead::Language},
    ToggleLine("AlternativeSteering", &GUIControl::OptionsToggleOneFingerControl),
    ToggleLine("CacheAutoClear", &GUIControl::ToggleCacheSetting),
}};

// Files of earlier versions end after these lines; reading them stops there without error.
constexpr std::array<size_t, 4> kEarlierLengths = {7, 14, 15, 17};
// A file of this length also switches the one-finger control on.
constexpr size_t kLengthWithoutSteering = 15;

constexpr std::array<std::string_view, ApplicationData::kLanguageCount> kLanguageCodes = {
    "DE", "EN", "ES", "FR", "PT", "IT"};

std::string_view LineBreak(RuntimePlatform platform) {
  const bool windows =
      platform == RuntimePlatform::WindowsPlayer || platform == RuntimePlatform::WindowsEditor;
  return windows ? "\r\n" : "\n";
}

// The widget's name for messages: the key of its line.
std::string MissingWidget(std::string_view key) {
  return fmt::format("the interface has no widget for \"{}\"", key);
}

// The value of a line, or null (with the reason) when a line of the layout has no widget.
std::optional<std::string> ValueText(const SettingLine& line, const GUIControl& gc, int language,
                                     std::string& error) {
  if (line.toggle) {
    const Ref<Toggle>& toggle = gc.*line.toggle;
    if (toggle) return toggle->isOn() ? "1" : "0";
  } else if (line.slider) {
    const Ref<Slider>& slider = gc.*line.slider;
    if (slider) return NumberFormatter::Shortest(slider->value());
  } else if (line.dropdown) {
    const Ref<Dropdown>& dropdown = gc.*line.dropdown;
    if (dropdown) return std::to_string(dropdown->value());
  } else {
    return std::to_string(language);
  }
  error = MissingWidget(line.key);
  return std::nullopt;
}

// The file holds 18 short lines; anything much larger is not a settings file of ours.
constexpr std::uint64_t kMaxFileBytes = 64 * 1024;

// Writes `text` to `path` through a temporary file in the same directory that replaces the old
// file only once it is complete on disk, so that a crash or a full disk leaves the previous
// file whole. Nothing planted under the temporary name is followed. Returns the reason of a
// failure, or empty.
std::string WriteFileAtomically(const std::string& path, std::string_view text) {
  std::string error;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (!ReplaceFileBytes(path, path + kTemporarySuffix, {bytes, text.size()}, error)) return error;
  return {};
}

// The file's lines, without their line breaks ("\n" or "\r\n"); nothing and the reason when
// it is no regular file (a FIFO would block), too large or unreadable.
std::optional<std::vector<std::string>> ReadLines(const std::string& path, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!ReadFileBytes(path, bytes, error, kMaxFileBytes)) return std::nullopt;
  std::vector<std::string> lines;
  std::string_view rest(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  while (!rest.empty()) {
    const size_t end = std::min(rest.find('\n'), rest.size());
    std::string line(rest.substr(0, end));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return lines;
}

// A value as it may appear in a log line: short, control characters (NUL included) escaped.
std::string Printable(std::string_view value) {
  constexpr size_t kShown = 40;
  std::string shown = PrintableBundleName(value.substr(0, kShown));
  if (value.size() > kShown) shown += fmt::format("… ({} bytes)", value.size());
  return shown;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

void ApplicationData::WriteSettingsFile() {
  if (!gc) {
    Log::Error("Settings file: not written, the interface controller is missing");
    return;
  }
  const std::string path = gc->m_FilePath + kFileName;
  const std::string_view lineBreak = LineBreak(Environment::Current().platform());
  std::string text;
  for (const SettingLine& line : kLines) {
    std::string error;
    const std::optional<std::string> value = ValueText(line, *gc, language, error);
    if (!value) {
      Log::Error(fmt::format("Settings file {}: not written, {}", path, error));
      return;
    }
    text += fmt::format("{}={}{}", line.key, *value, lineBreak);
  }
  // The data directory of a first run may not exist yet.
  std::error_code ec;
  if (!gc->m_FilePath.empty()) std::filesystem::create_directories(gc->m_FilePath, ec);
  const std::string error = WriteFileAtomically(path, text);
  if (!error.empty()) Log::Error(fmt::format("Settings file {}: not written, {}", path, error));
}

void ApplicationData::ReadSettingsFile() {
  if (!gc) {
    Log::Error("Settings file: not read, the interface controller is missing");
    return;
  }
  GUIControl& ui = *gc;
  constexpr std::string_view kDoubledScheme = "file://file://";
  if (const size_t at = ui.m_FilePath.find(kDoubledScheme); at != std::string::npos)
    ui.m_FilePath.replace(at, kDoubledScheme.size(), "file:///");
  const std::string path = ui.m_FilePath + kFileName;

  auto switchOnOneFinger = [&] {
    if (ui.OptionsToggleOneFingerControl) ui.OptionsToggleOneFingerControl->SetIsOn(true);
  };
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    switchOnOneFinger();
    return;
  }
  std::string readError;
  const std::optional<std::vector<std::string>> lines = ReadLines(path, readError);
  if (!lines) {
    Log::Error(fmt::format("Settings file {}: can't be read: {}", path, readError));
    return;
  }
  const bool anyKnown = std::any_of(lines->begin(), lines->end(), [](const std::string& line) {
    return std::any_of(kLines.begin(), kLines.end(),
                       [&](const SettingLine& l) { return Contains(line, l.key); });
  });
  if (!lines->empty() && !anyKnown) {
    Log::Error(fmt::format(
        "Settings file {}: holds none of the known settings; every option keeps its value", path));
    return;
  }

  // The n-th line is matched against the n-th key only; a line without its key is passed over
  // and the next line meets the next key.
  for (size_t n = 0; n < kLines.size(); ++n) {
    if (n == lines->size()) {
      const bool earlier =
          std::find(kEarlierLengths.begin(), kEarlierLengths.end(), n) != kEarlierLengths.end();
      if (!earlier)
        Log::Error(fmt::format("Settings file {}: ends after line {}; the rest keeps its values",
                               path, n));
      if (n == kLengthWithoutSteering) switchOnOneFinger();
      return;
    }
    const SettingLine& entry = kLines[n];
    const std::string_view line = (*lines)[n];
    if (!Contains(line, entry.key)) continue;

    auto skip = [&](std::string_view why) {
      Log::Error(fmt::format("Settings file {}: line {} skipped, {}", path, n + 1, why));
    };
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      skip("it has no \"=\"");
      continue;
    }
    const std::string_view valueText =
        line.substr(equals + 1, line.find('=', equals + 1) - (equals + 1));
    const std::optional<std::int16_t> value = NumberParser::ParseInt16(valueText);
    if (!value) {
      skip(fmt::format("\"{}\" is not a whole number from -32768 to 32767", Printable(valueText)));
      continue;
    }

    if (entry.toggle) {
      const Ref<Toggle>& toggle = ui.*entry.toggle;
      if (!toggle) {
        skip(MissingWidget(entry.key));
        continue;
      }
      // Only 0 and 1 are states; other numbers leave the toggle as it is.
      if (*value == 0 || *value == 1) toggle->SetIsOn(*value == 1);
      if (entry.after == AfterRead::Disasters) ui.GlobeDisasters = toggle && toggle->isOn();
      if (entry.after == AfterRead::TileLoader) {
        ui.GlobeTileLoader = toggle && toggle->isOn();
        if (ui.TileLoaderMarkerObject) ui.TileLoaderMarkerObject->SetActive(ui.GlobeTileLoader);
      }
    } else if (entry.slider) {
      const Ref<Slider>& slider = ui.*entry.slider;
      if (!slider) {
        skip(MissingWidget(entry.key));
        continue;
      }
      slider->SetValue(static_cast<float>(*value));
    } else if (entry.dropdown) {
      const Ref<Dropdown>& dropdown = ui.*entry.dropdown;
      if (!dropdown) {
        skip(MissingWidget(entry.key));
        continue;
      }
      dropdown->SetValue(*value);
      if (entry.after == AfterRead::CityDisplay && MarkerList) ui.UpdateCityDisplay();
    } else {
      if (*value < 0 || *value >= kLanguageCount) {
        skip(fmt::format("{} is no language index (0 to {})", *value, kLanguageCount - 1));
        continue;
      }
      language = *value;
      SelectedLanguage = kLanguageCodes[static_cast<size_t>(*value)];
      UpdateLoka();
    }
  }
}

}  // namespace kst
