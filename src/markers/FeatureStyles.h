#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/math/EngineMath.h"
#include "platform/ui/Text.h"

namespace kst {

// The label styles of city and feature labels, chosen by the GeoNames feature code in
// Text_Content2. Colours are 0–255 channel values.

// What a feature rule writes as the label's text.
enum class FeatureText {
  Bold,                     // "<b>headline</b>"
  Plain,                    // headline
  WithElevation,            // headline + " (4808 m)"
  BoldWithElevationUnless0  // bold headline, + " (… m)" unless Text_Content1 starts with "0"
};

// The drop shadow a rule switches on.
enum class FeatureShadow {
  Unchanged,
  Light,  // offset (s, −s), white with every channel and alpha divided by 1.5
  Lake,   // offset (0.125, −0.125), colour (113, 192, 255)
};

struct FeatureRule {
  std::string_view contains;        // matches when Text_Content2 contains this...
  std::string_view alsoContains;    // ...or this (empty: no second code)
  std::string_view unlessContains;  // ...and not this (empty: no exception)
  FeatureText text;
  std::optional<Vec3> colour;  // absent: unchanged
  int fontSize;                // with bestFit: the largest size
  bool bestFit = false;
  bool middleRight = false;  // text anchored middle-right
  float turn = 0;            // text rectangle turned about its normal, degrees
  float canvasWidth = 0;     // 0: unchanged
  float labelAt = 0;         // label canvas height (icon off)
  Vec2 pin{0, 0};            // pin scale (x, y, x)
  FeatureShadow shadow = FeatureShadow::Unchanged;
  float shadowOffset = 0;
  std::optional<int> priority = std::nullopt;  // absent: unchanged
  float parentScale = 0;                       // 0: unchanged; else the parent's uniform scale
};

inline constexpr int kPriorityAreas = 9;

// Every rule that matches applies, in this order; later ones override earlier settings.
inline constexpr std::array<FeatureRule, 11> kFeatureRules = {{
    {"MTS",
     "",
     "",
     FeatureText::Bold,
     Vec3(30, 30, 30),
     6,
     false,
     false,
     0,
     0,
     1.5f,
     {0.01f, 1},
     FeatureShadow::Light,
     0.5f},
    {"MT",
     "",
     "MTS",
     FeatureText::WithElevation,
     Vec3(50, 50, 50),
     2,
     false,
     true,
     60,
     30,
     1,
     {0.01f, 1},
     FeatureShadow::Light,
     0.125f},
    {"LK",
     "",
     "",
     FeatureText::Plain,
     Vec3(0, 75, 100),
     2,
     false,
     true,
     30,
     20,
     1,
     {0.01f, 1},
     FeatureShadow::Lake,
     0.125f},
    {"CRTR", "", "", FeatureText::Plain, Vec3(128, 0, 0), 2, false, true, 30, 20, 1, {0.01f, 1}},
    {"CNYN", "", "", FeatureText::Bold, Vec3(0, 255, 0), 4, false, false, 0, 0, 1.5f, {0.01f, 1}},
    {"VLC",
     "",
     "",
     FeatureText::BoldWithElevationUnless0,
     Vec3(255, 0, 0),
     4,
     false,
     false,
     0,
     0,
     1.5f,
     {0.1f, 1}},
    {"ISLS",
     "",
     "",
     FeatureText::Bold,
     Vec3(30, 30, 200),
     6,
     false,
     false,
     0,
     0,
     1.5f,
     {0.01f, 1},
     FeatureShadow::Light,
     0.5f,
     kPriorityAreas},
    {"VALS",
     "",
     "",
     FeatureText::Bold,
     Vec3(150, 30, 30),
     6,
     false,
     false,
     0,
     0,
     1.5f,
     {0.01f, 1},
     FeatureShadow::Light,
     0.5f,
     kPriorityAreas},
    {"SEA",
     "OCN",
     "",
     FeatureText::Bold,
     Vec3(30, 30, 100),
     6,
     false,
     false,
     0,
     0,
     1.5f,
     {0.01f, 1},
     FeatureShadow::Light,
     0.5f,
     kPriorityAreas},
    {"DSRT",
     "",
     "",
     FeatureText::Bold,
     Vec3(200, 200, 30),
     6,
     false,
     false,
     0,
     0,
     1.5f,
     {0.01f, 1},
     FeatureShadow::Light,
     0.5f,
     kPriorityAreas},
    {"PCL",
     "",
     "",
     FeatureText::Bold,
     std::nullopt,
     4,
     true,
     false,
     0,
     0,
     4,
     {0.1f, 4},
     FeatureShadow::Unchanged,
     0,
     std::nullopt,
     4},
}};

// The populated-place style: by place rank, or by population for P-codes without a rank.
struct PlaceStyle {
  bool bold;
  int fontSize;
  float labelAt;
  Vec2 pin;
  bool icon;
  bool blackShadow;  // shadow on, offset (0.35, −0.35), black (only where the text has one)
};

struct RankedCode {
  std::string_view code;
  int rank;
};

inline constexpr std::array<RankedCode, 17> kPlaceRanks = {{
    {"PPLC", 10},
    {"PPLG", 10},
    {"PPLA", 6},
    {"PPLA2", 5},
    {"PPLA3", 4},
    {"PPLA4", 3},
    {"PPLA5", 2},
    {"PPLCH", 2},
    {"PPL", 0},
    {"PPLF", 0},
    {"PPLH", 0},
    {"PPLL", 0},
    {"PPLQ", 0},
    {"PPLR", 0},
    {"PPLS", 0},
    {"PPLW", 0},
    {"PPLX", 0},
}};

struct RankStyle {
  int minRank;  // from this rank up (the rows are in ascending order)
  PlaceStyle style;
};

inline constexpr std::array<RankStyle, 4> kRankStyles = {{
    {0, {false, 3, 0.25f, {0.05f, 0.125f}, false, false}},
    {4, {false, 4, 0.5f, {0.05f, 0.25f}, false, true}},
    {6, {true, 5, 1.5f, {0.05f, 0.75f}, false, true}},
    {8, {true, 6, 2.5f, {0.1f, 2}, true, true}},
}};

struct PopulationStyle {
  int minPopulation;  // from this population up (ascending rows; the first row takes the rest)
  PlaceStyle style;
};

inline constexpr std::array<PopulationStyle, 4> kPopulationStyles = {{
    {0, {false, 4, 0.5f, {0.1f, 0.25f}, false, false}},
    {50000, {false, 6, 1, {0.1f, 0.5f}, false, false}},
    {100000, {true, 6, 1.5f, {0.1f, 1}, false, false}},
    {500000, {true, 8, 2.5f, {0.1f, 2}, true, false}},
}};

inline std::optional<int> PlaceRank(std::string_view code) {
  for (const RankedCode& r : kPlaceRanks)
    if (r.code == code) return r.rank;
  return std::nullopt;
}

inline const PlaceStyle& RankStyleOf(int rank) {
  const PlaceStyle* chosen = &kRankStyles.front().style;
  for (const RankStyle& row : kRankStyles)
    if (rank >= row.minRank) chosen = &row.style;
  return *chosen;
}

inline const PlaceStyle& PopulationStyleOf(int population) {
  const PlaceStyle* chosen = &kPopulationStyles.front().style;
  for (const PopulationStyle& row : kPopulationStyles)
    if (population >= row.minPopulation) chosen = &row.style;
  return *chosen;
}

}  // namespace kst
