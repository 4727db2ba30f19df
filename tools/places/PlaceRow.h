#pragma once

#include <array>
#include <string_view>

#include "tools/place-rows/GeoNamesRow.h"

namespace kst {

// One place of the globe's label table with its label priority. Countries and natural features
// carry kFeaturePopulation, so that the city display's wide modes (1 to 4 and 9) show them and
// the band modes (5 to 8) and mode 0 do not.
struct PlaceRow : GeoNamesRow {
  int priority = 0;
};

// The label priority of a place by its feature code (exact) or, for populated places, its
// population: the distance window in which the label shows (larger windows for larger places).
struct CodePriority {
  std::string_view code;
  int priority;
};

inline constexpr std::array<CodePriority, 14> kCodePriorities = {{
    {"PCLI", 20},
    {"PCLD", 20},
    {"CONT", 19},
    {"PPLC", 10},
    {"PPLG", 10},
    {"MTS", 8},
    {"LK", 8},
    {"MT", 7},
    {"VLC", 7},
    {"CNYN", 7},
    {"CRTR", 6},
    {"OCN", 9},
    {"SEA", 9},
    {"DSRT", 9},
}};

struct PopulationPriority {
  int minPopulation;
  int priority;
};

// Descending: the first row the population reaches.
inline constexpr std::array<PopulationPriority, 4> kPopulationPriorities = {{
    {1000000, 9},
    {500000, 8},
    {250000, 7},
    {0, 6},
}};

inline int PriorityOf(std::string_view code, int population) {
  for (const CodePriority& c : kCodePriorities)
    if (c.code == code) return c.priority;
  if (code == "PPLA" && population < 500000) return 8;
  for (const PopulationPriority& p : kPopulationPriorities)
    if (population >= p.minPopulation) return p.priority;
  return 6;
}

}  // namespace kst
