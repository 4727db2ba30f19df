/*
 * Loads a colour ramp from JSON and looks colours up in it. Load takes the stops one by one and
 * hands the ramp out only when all of them have passed, so Color can count on at least two stops
 * in non-falling order. Colours stay at 0–255 in the stops and are scaled to 0–1 only on the way
 * out of Color.
 */
#include "ColorRamp.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace kst {

std::optional<ColorRamp> ColorRamp::Load(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path);
  // With these flags a syntax error gives a discarded value instead of an exception, and comments
  // in the file are skipped.
  auto doc = nlohmann::json::parse(in, nullptr, false, true);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("stops") ||
      !doc["stops"].is_array() || doc["stops"].size() < 2) {
    error = path.string() + ": expected {\"stops\": [[metres, r, g, b], ...]} with two stops";
    return std::nullopt;
  }
  ColorRamp ramp;
  for (const auto& s : doc["stops"]) {
    bool ok = s.is_array() && s.size() == 4;
    for (size_t i = 0; ok && i < 4; ++i) ok = s[i].is_number();
    for (size_t i = 1; ok && i < 4; ++i) ok = s[i].get<double>() >= 0 && s[i].get<double>() <= 255;
    if (!ok) {
      error = path.string() + ": stop " + s.dump() + " is not [metres, r, g, b] with 0–255";
      return std::nullopt;
    }
    Stop stop{s[0].get<float>(), {s[1].get<float>(), s[2].get<float>(), s[3].get<float>()}};
    if (!ramp.stops_.empty() && stop.metres < ramp.stops_.back().metres) {
      error = path.string() + ": stop " + s.dump() + " lies below the one before it";
      return std::nullopt;
    }
    ramp.stops_.push_back(stop);
  }
  return ramp;
}

std::array<float, 3> ColorRamp::Color(float metres) const {
  auto scaled = [](const std::array<float, 3>& c) {
    return std::array<float, 3>{c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f};
  };
  if (metres < stops_.front().metres) return scaled(stops_.front().rgb);
  for (size_t i = 1; i < stops_.size(); ++i) {
    const Stop& a = stops_[i - 1];
    const Stop& b = stops_[i];
    // The strict comparison makes the step: with stops at −10, 0, 0 and 10, elevation 0 passes
    // both pairs that end at 0 and takes the second stop's colour with t = 0. A pair of equal
    // elevations never gets to the division.
    if (metres < b.metres) {
      float t = (metres - a.metres) / (b.metres - a.metres);
      return scaled({a.rgb[0] + (b.rgb[0] - a.rgb[0]) * t, a.rgb[1] + (b.rgb[1] - a.rgb[1]) * t,
                     a.rgb[2] + (b.rgb[2] - a.rgb[2]) * t});
    }
  }
  return scaled(stops_.back().rgb);
}

}  // namespace kst
