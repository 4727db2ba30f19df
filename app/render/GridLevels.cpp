#include "app/render/GridLevels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/render/Mesh.h"

namespace kst {
namespace {

// The coarsest level keeps this many cells a side.
constexpr int kFewestCells = 8;
constexpr float kUvTolerance = 1e-5f;
// A triangle whose area is below this share of its longest edge's square has collapsed.
constexpr float kCollapsed = 1e-5f;

struct Grid {
  int base = 0;  // index of vertex (0, 0)
  int columns = 0;
  int rows = 0;
  float facing = 1;  // +1 when triangles wind as their vertices' normals face, −1 the other way
  unsigned At(int i, int j) const { return static_cast<unsigned>(base + j * (columns + 1) + i); }
};

// A triangle's cross product of its edges; none when it has collapsed to a line or a point
// (a pole's row, whose corners lie a rounding error apart).
std::optional<Vec3> Cross(const Mesh& mesh, unsigned a, unsigned b, unsigned c) {
  const auto& v = mesh.vertices();
  const Vec3 cross = glm::cross(v[b] - v[a], v[c] - v[a]);
  const float longest =
      std::max({glm::length(v[b] - v[a]), glm::length(v[c] - v[a]), glm::length(v[c] - v[b])});
  if (glm::length(cross) <= kCollapsed * longest * longest) return std::nullopt;
  return cross;
}

// How a triangle winds against its vertices' normals: +1, −1, or 0 when it has collapsed.
float Facing(const Mesh& mesh, unsigned a, unsigned b, unsigned c) {
  const std::optional<Vec3> cross = Cross(mesh, a, b, c);
  if (!cross) return 0;
  const auto& n = mesh.normals();
  const float d = glm::dot(*cross, n[a] + n[b] + n[c]);
  return d > 0 ? 1.0f : d < 0 ? -1.0f : 0.0f;
}

std::optional<Grid> FindGrid(const Mesh& mesh, const std::vector<int>& triangles) {
  if (triangles.empty() || triangles.size() % 3 != 0 ||
      mesh.normals().size() != mesh.vertexCount() || mesh.uv().size() != mesh.vertexCount())
    return std::nullopt;
  const auto [lo, hi] = std::minmax_element(triangles.begin(), triangles.end());
  if (*lo < 0 || static_cast<size_t>(*hi) >= mesh.vertexCount()) return std::nullopt;
  Grid g;
  g.base = *lo;
  const int count = *hi - *lo + 1;
  // The first row ends where v changes.
  const auto& uv = mesh.uv();
  int width = 1;
  while (width < count &&
         std::abs(uv[static_cast<size_t>(g.base + width)].y - uv[g.base].y) <= kUvTolerance)
    ++width;
  g.columns = width - 1;
  g.rows = count / width - 1;
  if (count % width != 0 || std::min(g.columns, g.rows) < 2 * kFewestCells) return std::nullopt;
  for (int j = 0; j <= g.rows; ++j)
    for (int i = 0; i <= g.columns; ++i) {
      const Vec2 expected(static_cast<float>(i) / g.columns, static_cast<float>(j) / g.rows);
      if (glm::length(uv[g.At(i, j)] - expected) > kUvTolerance) return std::nullopt;
    }
  // Every triangle inside one cell, all facing alike.
  float facing = 0;
  for (size_t t = 0; t < triangles.size(); t += 3) {
    int i0 = g.columns, j0 = g.rows, i1 = 0, j1 = 0;
    for (size_t k = 0; k < 3; ++k) {
      const int local = triangles[t + k] - g.base;
      const int i = local % (g.columns + 1), j = local / (g.columns + 1);
      i0 = std::min(i0, i), i1 = std::max(i1, i), j0 = std::min(j0, j), j1 = std::max(j1, j);
    }
    if (i1 - i0 > 1 || j1 - j0 > 1) return std::nullopt;
    const float f =
        Facing(mesh, static_cast<unsigned>(triangles[t]), static_cast<unsigned>(triangles[t + 1]),
               static_cast<unsigned>(triangles[t + 2]));
    if (f == 0) continue;
    if (facing != 0 && f != facing) return std::nullopt;
    facing = f;
  }
  if (facing == 0) return std::nullopt;
  g.facing = facing;
  return g;
}

// Distance of point p from the plane through a, b, c (none when they collapse).
std::optional<float> FromPlane(const Mesh& mesh, unsigned a, unsigned b, unsigned c, unsigned p) {
  const std::optional<Vec3> cross = Cross(mesh, a, b, c);
  if (!cross) return std::nullopt;
  const auto& v = mesh.vertices();
  return std::abs(glm::dot(v[p] - v[a], *cross)) / glm::length(*cross);
}

GridLevels::Level MakeLevel(const Mesh& mesh, const Grid& g, int step) {
  GridLevels::Level level;
  const auto add = [&](unsigned a, unsigned b, unsigned c) {
    const float f = Facing(mesh, a, b, c);
    if (f == 0) return;
    if (f != g.facing) std::swap(b, c);
    level.indices.insert(level.indices.end(), {a, b, c});
  };
  for (int j = 0; j < g.rows; j += step)
    for (int i = 0; i < g.columns; i += step) {
      // Corners a (i, j), b (i + step, j), c (i + step, j + step), d (i, j + step); the cell is
      // cut along a–c.
      const unsigned a = g.At(i, j), b = g.At(i + step, j), c = g.At(i + step, j + step),
                     d = g.At(i, j + step);
      add(a, b, c);
      add(a, c, d);
      for (int y = 0; y <= step; ++y)
        for (int x = 0; x <= step; ++x) {
          const unsigned p = g.At(i + x, j + y);
          // The triangle over the point, or the other one where that collapses.
          auto distance = x >= y ? FromPlane(mesh, a, b, c, p) : FromPlane(mesh, a, c, d, p);
          if (!distance)
            distance = x >= y ? FromPlane(mesh, a, c, d, p) : FromPlane(mesh, a, b, c, p);
          if (distance) level.error = std::max(level.error, *distance);
        }
    }
  return level;
}

}  // namespace

std::vector<GridLevels::Level> GridLevels::Make(const Mesh& mesh, int subMesh) {
  std::vector<Level> levels;
  const std::optional<Grid> grid = FindGrid(mesh, mesh.GetTriangles(subMesh));
  if (!grid) return levels;
  const auto divides = [&](int step) {
    return grid->columns % step == 0 && grid->rows % step == 0 &&
           std::min(grid->columns, grid->rows) / step >= kFewestCells;
  };
  for (int step = 2; divides(step); step *= 2) levels.push_back(MakeLevel(mesh, *grid, step));
  return levels;
}

}  // namespace kst
