/*
 * Turns the options widgets into one flat array of integers and such an array into key=value text,
 * so that settings tests can compare the live widgets with a file's content. Position is the
 * shared contract: the widget reads, the key table and the sample arrays use the same index for
 * the same setting. ReadWidgets goes from widgets to values, SettingLines from values to lines,
 * and JoinLines from the first lines to file text.
 */
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/ApplicationData.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "ui/GUIControl.h"

namespace kst::test {

// The 18 values that the settings file mirrors, in file order: toggles as 0/1, the drop-down,
// the sliders (whole numbers) and the language index.
using SettingValues = std::array<int, 18>;

// Every reference is followed unchecked, so the scene must be loaded and its widgets in place
// before the call.
inline SettingValues ReadWidgets(const ApplicationData& ado) {
  const GUIControl& g = *ado.gc;
  auto t = [](const Ref<Toggle>& toggle) { return toggle->isOn() ? 1 : 0; };
  // The cast drops the fraction, so a slider at 2.9 reads as 2.
  auto s = [](const Ref<Slider>& slider) { return static_cast<int>(slider->value()); };
  return {t(g.OptionsToggleAir),
          t(g.OptionsToggleLights),
          t(g.OptionsToggleDisasters),
          g.CityDisplay->value(),
          s(g.OptionsSliderSunRotationSpeed),
          s(g.OptionsSliderDate),
          s(g.OptionsSliderTimeZone),
          t(g.OptionsToggleCitiesTiles),
          t(g.OptionsToggleDisasterTiles),
          s(g.OptionsSliderTileHightMulti),
          s(g.OptionsSliderTileBumpMulti),
          s(g.OptionsSliderTileGlossMulti),
          s(g.OptionsSliderTileGlossiness),
          s(g.OptionsSliderTileLightDir),
          t(g.OptionsToggleTiles),
          ado.language,
          t(g.OptionsToggleOneFingerControl),
          t(g.ToggleCacheSetting)};
}

// A new setting needs its entry at the same index here, in ReadWidgets and in both sample arrays.
// Too few entries would still compile and leave null pointers at the end, which SettingLines must
// not turn into strings.
constexpr std::array<const char*, 18> kSettingKeys = {"ToggleAir",
                                                      "ToggleLights",
                                                      "ToggleDisasters",
                                                      "DropdownCityDisplay",
                                                      "SliderSunRotationSpeed",
                                                      "SliderDate",
                                                      "SliderTimeZone",
                                                      "ToggleCitiesTiles",
                                                      "ToggleDisasterTiles",
                                                      "SliderTileHightMulti",
                                                      "SliderTileBumpMulti",
                                                      "SliderTileGlossMulti",
                                                      "SliderTileGlossPoint",
                                                      "SliderTileLightDir",
                                                      "ToggleTiles",
                                                      "SelectedLanguage",
                                                      "AlternativeSteering",
                                                      "CacheAutoClear"};

// The lines of a settings file holding `values`.
inline std::vector<std::string> SettingLines(const SettingValues& values) {
  // With kSceneValues, index 3 gives "DropdownCityDisplay=3" and index 5 gives "SliderDate=172".
  std::vector<std::string> lines;
  for (size_t i = 0; i < values.size(); ++i)
    lines.push_back(std::string(kSettingKeys[i]) + "=" + std::to_string(values[i]));
  return lines;
}

// A count below the number of lines gives a file that ends early, a larger one is capped, and 0
// gives an empty text. The line break also follows the last line.
inline std::string JoinLines(const std::vector<std::string>& lines, size_t count,
                             const char* lineBreak = "\n") {
  std::string text;
  for (size_t i = 0; i < count && i < lines.size(); ++i) text += lines[i] + lineBreak;
  return text;
}

// The values the main scene's layout gives the widgets before anything is read.
constexpr SettingValues kSceneValues = {1, 1, 1, 3, 1, 172, 11, 1, 1, 2, 1, 1, 1, 0, 1, 1, 0, 0};
// Values that differ from the scene's in every line.
constexpr SettingValues kOtherValues = {0, 0, 0, 7, 4, 300, 16, 0, 0, 5, 2, 0, 2, 90, 0, 3, 1, 1};

}  // namespace kst::test
