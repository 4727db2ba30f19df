#include "platform/render/MeshPrimitives.h"

#include <cmath>

namespace kst {

std::shared_ptr<Mesh> MeshPrimitives::Sphere(float radius, int segments, int rings,
                                             bool splitHemispheres) {
  segments = std::max(segments, 4) & ~1;  // even, so the hemispheres split on a seam
  rings = std::max(rings, 2);
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uv;
  for (int r = 0; r <= rings; ++r) {
    const float v = static_cast<float>(r) / static_cast<float>(rings);
    const float lat = (v - 0.5f) * 180.0f * kDeg2Rad;
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float lon = (u - 0.5f) * 360.0f * kDeg2Rad;
      const Vec3 n(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
      vertices.push_back(n * radius);
      normals.push_back(n);
      uv.emplace_back(u, v);
    }
  }
  std::vector<int> west;
  std::vector<int> east;
  const int stride = segments + 1;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const int a = r * stride + s;
      const int b = a + stride;
      // cross(b - a, (a + 1) - a) points outward: the engine's front side.
      auto& list = (splitHemispheres && s >= segments / 2) ? east : west;
      list.insert(list.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::move(normals));
  mesh->SetUV(std::move(uv));
  if (splitHemispheres) {
    mesh->SetSubMeshCount(2);
    mesh->SetTriangles(std::move(west), 0);
    mesh->SetTriangles(std::move(east), 1);
  } else {
    mesh->SetTriangles(std::move(west), 0);
  }
  mesh->RecalculateTangents();
  mesh->RecalculateBounds();
  return mesh;
}

std::shared_ptr<Mesh> MeshPrimitives::Quad() {
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
  mesh->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
  mesh->SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  mesh->RecalculateTangents();
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace kst
