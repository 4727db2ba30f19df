#pragma once

#include <array>
#include <optional>

#include "markers/GPSMarker.h"
#include "platform/math/EngineMath.h"

namespace kst {

// How the set-up lays out each kind of marker: size class, label canvas and pin (absent: left as
// the template has it), and whether the canvas height follows the number of text lines. Canvas
// scale x is negative: it mirrors the canvas so that its text reads correctly once the canvas
// faces the camera.
struct KindLayout {
  MarkerType kind;
  float scalefactor;
  std::optional<Vec3> canvasScale, canvasPosition, pinScale, pinPosition;
  bool heightByLines;
};

inline constexpr std::array<KindLayout, 8> kKindLayouts = {{
    {MarkerType::Sign, 0, Vec3(-0.015f, 0.015f, 0.015f), Vec3(0, 40.75f, 0),
     Vec3(0.015f, 1, 0.015f), Vec3(0, 39.9f, 0), true},
    {MarkerType::City, 0, Vec3(-0.015f, 0.015f, 0.015f), Vec3(0, 40.1f, 0), Vec3(0.1f, 0.01f, 0.1f),
     Vec3(0, 40, 0), false},
    {MarkerType::SignSat, 1, Vec3(-0.065f, 0.065f, 0.065f), Vec3(0, 60, 0),
     Vec3(0.115f, 10, 0.115f), Vec3(0, 50, 0), true},
    {MarkerType::SignHigh, 0.5f, Vec3(-0.04f, 0.04f, 0.04f), Vec3(0, 45, 0),
     Vec3(0.065f, 2.5f, 0.065f), Vec3(0, 42.5f, 0), true},
    {MarkerType::Disaster, 0.5f, Vec3(-0.04f, 0.04f, 0.04f), Vec3(0, 45, 0),
     Vec3(0.065f, 2.5f, 0.065f), Vec3(0, 42.5f, 0), true},
    {MarkerType::SignTileLoader, 0.5f, Vec3(-0.04f, 0.04f, 0.04f), Vec3(0, 45, 0),
     Vec3(0.065f, 2.5f, 0.065f), Vec3(0, 42.5f, 0), true},
    {MarkerType::DataMarkerTile, 0, Vec3(-0.1f, 0.1f, 0.1f), Vec3(0, 3.1f, 0), std::nullopt,
     std::nullopt, false},
    {MarkerType::CityTiles, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false},
}};

inline const KindLayout* LayoutOf(MarkerType kind) {
  for (const KindLayout& layout : kKindLayouts)
    if (layout.kind == kind) return &layout;
  return nullptr;
}

// The effective distance of a kind: raised kinds count as nearer than they are.
inline float EffectiveDistance(MarkerType kind, float d) {
  switch (kind) {
    case MarkerType::SignSat:
      return d / 3;
    case MarkerType::SignHigh:
    case MarkerType::Disaster:
    case MarkerType::SignTileLoader:
      return 0.5f * d;
    default:
      return d;
  }
}

// The distance window in which a city or feature label of a priority may show: the first column
// everywhere, and in a tile scene also the second for markers on layer 9. An absent bound is
// open; a row that never allows has `never` set.
struct DistanceWindow {
  float above = -1;  // allowed when a > above (-1: no lower bound)
  float below = 0;   // allowed when a < below
  bool never = false;
  constexpr bool Allows(float a) const { return !never && a > above && a < below; }
};

struct PriorityRow {
  int priority;
  DistanceWindow first;
  DistanceWindow layer9;
};

inline constexpr DistanceWindow kNever{-1, 0, true};

inline constexpr std::array<PriorityRow, 13> kPriorityRows = {{
    {20, {12, 35}, {12, 55}},
    {19, {12, 30}, {12, 50}},
    {10, {-1, 15}, {-1, 45}},
    {9, {-1, 14}, {-1, 40}},
    {8, {-1, 11}, {-1, 30}},
    {7, {-1, 9}, {-1, 15}},
    {6, {-1, 8}, {-1, 8}},
    {5, {-1, 7}, {-1, 6}},
    {4, {-1, 6}, {-1, 4}},
    {3, {-1, 5}, {-1, 2}},
    {2, {-1, 5}, {-1, 1}},
    {1, {-1, 5}, {-1, 1}},
    {0, kNever, {-1, 25}},
}};

// Whether a label of `priority` may show at effective distance a; `layer9InTileScene`: the
// marker is on layer 9 in a tile scene, where either column allows.
inline bool PriorityAllows(int priority, float a, bool layer9InTileScene) {
  for (const PriorityRow& row : kPriorityRows) {
    if (row.priority != priority) continue;
    return row.first.Allows(a) || (layer9InTileScene && row.layer9.Allows(a));
  }
  return false;
}

}  // namespace kst
