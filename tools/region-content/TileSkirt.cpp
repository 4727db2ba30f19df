#include "tools/region-content/TileSkirt.h"

#include <utility>

namespace kst {
namespace {

// The outward direction of each edge in the tile's frame (x grows westward, z southward).
constexpr glm::vec3 kOutward[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}};

}  // namespace

void TileSkirt::Add(MeshData& mesh, float lowest, const Edges& edges) {
  const float bottom = lowest - kMargin;
  const bool hasUv = !mesh.uv.empty(), hasNormals = !mesh.normals.empty(),
             hasTangents = !mesh.tangents.empty();
  // A corner of a wall's foot: below the edge's vertex `from`.
  auto foot = [&](std::uint32_t from) {
    glm::vec3 v = mesh.vertices[from];
    v.y = bottom;
    mesh.vertices.push_back(v);
    if (hasUv) mesh.uv.push_back(mesh.uv[from]);
    if (hasNormals) mesh.normals.push_back(mesh.normals[from]);
    if (hasTangents) mesh.tangents.push_back(mesh.tangents[from]);
    return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
  };
  for (size_t side = 0; side < edges.size(); ++side) {
    const std::vector<std::uint32_t>& top = edges[side];
    if (top.size() < 2) continue;
    const std::uint32_t first = foot(top.front()), last = foot(top.back());
    // Front faces are clockwise seen from the front: cross(b − a, c − a) points outward.
    auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
      const glm::vec3 pa = mesh.vertices[a], pb = mesh.vertices[b], pc = mesh.vertices[c];
      if (glm::dot(glm::cross(pb - pa, pc - pa), kOutward[side]) < 0) std::swap(b, c);
      mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
    };
    // The first half of the edge fans down to the first corner, the rest to the last.
    const size_t middle = (top.size() - 1) / 2;
    for (size_t k = 0; k + 1 < top.size(); ++k) add(top[k], top[k + 1], k < middle ? first : last);
    add(top[middle], last, first);
  }
}

}  // namespace kst
