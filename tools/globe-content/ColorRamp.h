#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kst {

// A colour ramp over elevation: stops of (metres, RGB 0–255), linear between neighbours. Two
// stops at the same elevation make a step (the colour below and the colour from there on).
// File form (content/globe/*-ramp.json): {"stops": [[metres, r, g, b], ...]} in rising order.
class ColorRamp {
 public:
  struct Stop {
    float metres;
    std::array<float, 3> rgb;  // 0–255
  };

  // Nothing, with an error text, when the file is unreadable, a stop is malformed, or the
  // elevations fall anywhere.
  static std::optional<ColorRamp> Load(const std::filesystem::path& path, std::string& error);

  // RGB (0–1) at an elevation; outside the stops the end colours hold.
  std::array<float, 3> Color(float metres) const;
  const std::vector<Stop>& stops() const { return stops_; }

 private:
  std::vector<Stop> stops_;
};

}  // namespace kst
