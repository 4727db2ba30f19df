// Cost of the curved region view's geometry: the projection of tile vertices onto the sphere
// (vertices per second on one core), and the curved copy of one detailed tile model with four
// levels of detail (31², 16², 11² and 6² vertices, as the region content makes them).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/ApplicationData.h"
#include "platform/render/LODGroup.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "tiles/SphereProjection.h"

namespace kst {
namespace {

// A tile's grid of (n + 1)² vertices in the tile's frame with some relief.
std::vector<Vec3> Grid(int n) {
  std::vector<Vec3> out;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const float fx = static_cast<float>(i) / n, fz = static_cast<float>(j) / n;
      out.push_back({5 - 10 * fx, 0.2f * std::sin(9 * fx) * std::cos(7 * fz), 5 - 10 * fz});
    }
  return out;
}

std::shared_ptr<Mesh> GridMesh(int n) {
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(Grid(n));
  std::vector<Vec2> uv;
  for (const Vec3& v : mesh->vertices()) uv.push_back({(5 - v.x) / 10, (5 - v.z) / 10});
  mesh->SetUV(std::move(uv));
  std::vector<int> triangles;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = j * (n + 1) + i;
      triangles.insert(triangles.end(), {a, a + n + 2, a + 1, a, a + n + 1, a + n + 2});
    }
  mesh->SetTriangles(std::move(triangles));
  return mesh;
}

void BM_Transform2Sphere(benchmark::State& state) {
  const std::vector<Vec3> grid = Grid(30);
  for (auto _ : state) {
    std::vector<Vec3> out =
        SphereProjection::Project(grid, SphereProjection::kRadius, 37, 14, 1, 1, 4);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(grid.size()));
}
BENCHMARK(BM_Transform2Sphere)->Unit(benchmark::kMicrosecond);

void BM_CreateCurvedLODGroupFourLevels(benchmark::State& state) {
  Engine engine;
  Node* ado = Node::Create("ADO");
  auto* data = ado->AddComponent<ApplicationData>();
  data->SetEnabled(false);
  Node* model = Node::Create("n37e014");
  std::vector<LOD> lods;
  for (int step : {1, 2, 3, 6}) {
    Node* level = Node::Create("LOD" + std::to_string(lods.size()), model);
    level->AddComponent<MeshFilter>()->mesh = GridMesh(30 / step);
    auto* renderer = level->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(std::make_shared<Material>("Terrain"));
    lods.push_back({0.3f / static_cast<float>(step), {renderer}});
  }
  model->AddComponent<LODGroup>()->SetLODs(lods);
  for (auto _ : state) {
    data->CreateCurvedLODGroup(model);
    benchmark::DoNotOptimize(model->childCount());
  }
}
BENCHMARK(BM_CreateCurvedLODGroupFourLevels)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kst
