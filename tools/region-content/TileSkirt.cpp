#include "tools/region-content/TileSkirt.h"

#include <cmath>
#include <utility>
#include <vector>

namespace kst {
namespace {

struct Edge {
  int i0, j0, di, dj;  // the first vertex of the edge and the step along it
  glm::vec3 outward;   // in the tile's frame: x grows westward, z southward
};

}  // namespace

bool TileSkirt::Add(MeshData& mesh, float lowest) {
  const size_t count = mesh.vertices.size();
  const int n = static_cast<int>(std::lround(std::sqrt(static_cast<double>(count))));
  if (n < 2 || static_cast<size_t>(n) * n != count) return false;
  const float bottom = lowest - kMargin;
  const int last = n - 1;
  const Edge edges[] = {{0, 0, 1, 0, {0, 0, 1}},       // south, west to east
                        {0, last, 1, 0, {0, 0, -1}},   // north
                        {0, 0, 0, 1, {1, 0, 0}},       // west, south to north
                        {last, 0, 0, 1, {-1, 0, 0}}};  // east
  const bool hasUv = !mesh.uv.empty(), hasNormals = !mesh.normals.empty(),
             hasTangents = !mesh.tangents.empty();
  auto copy = [&](size_t from, float y) {
    glm::vec3 v = mesh.vertices[from];
    v.y = y;
    mesh.vertices.push_back(v);
    if (hasUv) mesh.uv.push_back(mesh.uv[from]);
    if (hasNormals) mesh.normals.push_back(mesh.normals[from]);
    if (hasTangents) mesh.tangents.push_back(mesh.tangents[from]);
    return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
  };
  for (const Edge& e : edges) {
    std::vector<std::uint32_t> top, low;
    for (int k = 0; k < n; ++k) {
      const size_t at = static_cast<size_t>((e.j0 + e.dj * k) * n + e.i0 + e.di * k);
      top.push_back(copy(at, mesh.vertices[at].y));
      low.push_back(copy(at, bottom));
    }
    // Front faces are clockwise seen from the front: cross(b − a, c − a) points outward.
    auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
      const glm::vec3 pa = mesh.vertices[a], pb = mesh.vertices[b], pc = mesh.vertices[c];
      if (glm::dot(glm::cross(pb - pa, pc - pa), e.outward) < 0) std::swap(b, c);
      mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
    };
    for (int k = 0; k + 1 < n; ++k) {
      add(top[k], top[k + 1], low[k]);
      add(top[k + 1], low[k + 1], low[k]);
    }
  }
  return true;
}

}  // namespace kst
