#pragma once

#include <array>
#include <initializer_list>

namespace kst {

// The city-display modes of the city drop-down: which population range each mode shows.
// CheckCityLabel shows a marker when min < population <= max.
struct CityDisplayRange {
  int min, max;
};

// Modes 1 to 9 (mode 0 hides every marker directly below a "MarkerGroup" node).
inline constexpr std::array<CityDisplayRange, 9> kCityDisplayRanges = {{
    {1000000, 999999999},
    {500000, 999999999},
    {250000, 999999999},
    {150000, 999999999},
    {500000, 1000000},
    {250000, 500000},
    {150000, 250000},
    {100000, 150000},
    {0, 999999999},
}};

// The population bands of ShowCityMarkerOnMap (lower bounds inclusive) and the modes that allow
// a marker of each band, as a bit per mode.
struct CityBand {
  int minPopulation;
  unsigned modes;
};

constexpr unsigned Modes(std::initializer_list<int> modes) {
  unsigned bits = 0;
  for (int m : modes) bits |= 1u << m;
  return bits;
}

// Descending: the first band whose lower bound the population reaches.
inline constexpr std::array<CityBand, 6> kCityBands = {{
    {1000000, Modes({1, 2, 3, 4, 9})},
    {500000, Modes({2, 3, 4, 5, 9})},
    {250000, Modes({3, 4, 6, 9})},
    {150000, Modes({4, 7, 9})},
    {100000, Modes({8, 9})},
    {0, Modes({9})},
}};

// Whether a marker of `population` is allowed in city-display mode `mode` (ShowCityMarkerOnMap).
bool CityAllowedInMode(int population, int mode);

}  // namespace kst
