#pragma once

#include <array>
#include <string_view>

namespace kst {

// One texture resolution of the globe. Its name is the width of the whole map; every texture is
// one hemisphere (west: 180° W to 0°, east: 0° to 180° E) as a square picture, which keeps the
// largest texture at 4096 pixels, a size every phone GPU takes.
struct ContentLevel {
  std::string_view name;  // "2K", "4K", "8K"
  int half;               // surface pictures: half × half per hemisphere
  int lightsHalf;         // night lights (the source holds 1350 pixels per hemisphere)
  int cloudsHalf;         // clouds (the source holds 512 pixels per hemisphere)
  int jpegQuality;
  std::string_view naturalEarthScale;  // world-atlas file scale: "50m" or "10m"
  float reliefStrength;                // hill shading baked into the surface picture (0: none)
  float normalExaggeration;
  float borderWidth;  // pixels
  float coastWidth;   // pixels
};

inline constexpr std::array kContentLevels = {
    ContentLevel{"2K", 1024, 1024, 1024, 90, "50m", 0.0f, 12.0f, 1.2f, 0.9f},
    ContentLevel{"4K", 2048, 2048, 1024, 88, "10m", 0.25f, 9.0f, 1.6f, 1.2f},
    ContentLevel{"8K", 4096, 2048, 1024, 85, "10m", 0.35f, 6.5f, 2.2f, 1.6f},
};

}  // namespace kst
