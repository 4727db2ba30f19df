#pragma once

#include <vector>

namespace kst {

class Mesh;

// Coarser versions of a sub-mesh that is a regular grid: rows of (columns + 1) vertices, vertex
// (i, j) at uv (i / columns, j / rows), every triangle inside one cell of the grid (the globe's
// layers are made so). Level k keeps every 2^k-th row and column of the same vertices, so the
// coarse surface passes through the fine one's points; each level carries its error, the
// largest distance of a fine vertex from the coarse triangles (in the mesh's units). Triangles
// face the way the fine ones do; those that collapse (a pole's row) are left out.
class GridLevels {
 public:
  struct Level {
    std::vector<unsigned> indices;
    float error = 0;
  };

  // Finest first (every 2nd row and column), down to 8 cells across the shorter side; empty when
  // the sub-mesh is no such grid.
  static std::vector<Level> Make(const Mesh& mesh, int subMesh);
};

}  // namespace kst
