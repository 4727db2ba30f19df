#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "content/GlobeContent.h"

namespace kst::test {

// A whole-globe texture set of one level: the two hemisphere pictures, sampled by geography.
struct HemispherePair {
  GlobeContent::Image west, east;

  // RGB(A) 0–1 of the pixel at a latitude/longitude (degrees, east positive).
  std::array<float, 4> At(double lat, double lon) const {
    const GlobeContent::Image& img = lon < 0 ? west : east;
    double u = (lon < 0 ? lon + 180.0 : lon) / 180.0;
    int x = std::clamp(static_cast<int>(u * img.width), 0, img.width - 1);
    int y = std::clamp(static_cast<int>((90.0 - lat) / 180.0 * img.height), 0, img.height - 1);
    const unsigned char* p = img.at(x, y);
    std::array<float, 4> c{0, 0, 0, 1};
    if (img.channels >= 3) {
      for (int i = 0; i < 3; ++i) c[i] = p[i] / 255.0f;
      if (img.channels == 4) c[3] = p[3] / 255.0f;
    } else {
      c = {p[0] / 255.0f, p[0] / 255.0f, p[0] / 255.0f, img.channels == 2 ? p[1] / 255.0f : 1.0f};
    }
    return c;
  }
};

// Places whose look the day imagery and the other sets are checked at (degrees, east positive).
struct Place {
  const char* what;
  double lat, lon;
};
inline constexpr Place kSahara{"Sahara", 23.0, 10.0};
inline constexpr Place kPacific{"Pacific", 0.0, -150.0};
inline constexpr Place kGreenland{"Greenland", 72.0, -40.0};
inline constexpr Place kTibet{"Tibet", 33.0, 88.0};
inline constexpr Place kRuhr{"Rhine-Ruhr", 51.45, 7.0};

// What the day imagery shows at a place: a rule on its RGB (0–1).
struct SurfaceLook {
  Place place;
  const char* what;
  bool (*matches)(const std::array<float, 4>& rgba);
};
inline constexpr std::array kSurfaceLooks{
    SurfaceLook{kSahara, "sand-coloured",
                [](const std::array<float, 4>& c) { return c[0] > c[2] + 0.1f && c[0] > 0.5f; }},
    SurfaceLook{kPacific, "dark blue",
                [](const std::array<float, 4>& c) { return c[2] > c[0] + 0.05f && c[0] < 0.2f; }},
    SurfaceLook{
        kGreenland, "white ice",
        [](const std::array<float, 4>& c) { return c[0] > 0.75f && c[1] > 0.75f && c[2] > 0.75f; }},
};

// The pair "<set><level>_West/East" from the built-in files (2K) or from the library bundle.
std::optional<HemispherePair> LoadPair(const std::string& set, const std::string& level);

}  // namespace kst::test
