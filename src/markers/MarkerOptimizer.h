#pragma once

#include <array>
#include <string_view>

namespace kst {

class ApplicationData;

// The sixteen combined pin meshes, each taking the pins of markers in one band of latitude and
// (stored, west-positive) longitude. Bands: latitude 0 "≥ 45", 1 "≥ 0 and < 45", 2 "≤ −45",
// 3 "> −45 and < 0"; longitude 0 "≥ 90", 1 "≥ 0 and < 90", 2 "≤ −90", 3 "> −90 and < 0".
struct CombinerCell {
  std::string_view name;
  int latBand, lonBand;
};

inline constexpr std::array<CombinerCell, 16> kCombinerCells = {{
    {"Globe_MeshCombiner", 0, 0},
    {"Globe_MeshCombiner2", 0, 1},
    {"Globe_MeshCombiner3", 1, 0},
    {"Globe_MeshCombiner4", 1, 1},
    {"Globe_MeshCombiner5", 2, 0},
    {"Globe_MeshCombiner6", 2, 1},
    {"Globe_MeshCombiner7", 3, 0},
    {"Globe_MeshCombiner8", 3, 1},
    {"Globe_MeshCombiner9", 0, 2},
    {"Globe_MeshCombiner10", 0, 3},
    {"Globe_MeshCombiner11", 1, 2},
    {"Globe_MeshCombiner12", 1, 3},
    {"Globe_MeshCombiner13", 2, 2},
    {"Globe_MeshCombiner14", 2, 3},
    {"Globe_MeshCombiner15", 3, 2},
    {"Globe_MeshCombiner16", 3, 3},
}};

// The index into kCombinerCells of a marker's position; -1 for one that no cell takes (a latitude
// or longitude that is not a number).
int CombinerCellOf(float lat, float lonWest);

void OptimizeMarker(ApplicationData& ado);

}  // namespace kst
