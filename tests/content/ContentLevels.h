#pragma once

#include <array>
#include <optional>
#include <regex>
#include <string>

namespace kst::test {

// What the content promises, written down independently of the tool that builds it: the
// picture size of every texture set at every level (one square picture per hemisphere).
struct ExpectedLevel {
  const char* name;
  int surface, lights, clouds;
};
inline constexpr std::array kExpectedLevels = {
    ExpectedLevel{"2K", 1024, 1024, 1024},
    ExpectedLevel{"4K", 2048, 2048, 1024},
    ExpectedLevel{"8K", 4096, 2048, 1024},
};

// The expected side of a texture from its asset name ("Surface4K_West"); nothing for a name
// that is not of that form.
inline std::optional<int> ExpectedSide(const std::string& textureName) {
  static const std::regex form("([A-Za-z]+)(2K|4K|8K)_(West|East)");
  std::smatch m;
  if (!std::regex_match(textureName, m, form)) return std::nullopt;
  for (const auto& level : kExpectedLevels) {
    if (m[2] != level.name) continue;
    if (m[1] == "Lights") return level.lights;
    if (m[1] == "Clouds") return level.clouds;
    return level.surface;
  }
  return std::nullopt;
}

}  // namespace kst::test
