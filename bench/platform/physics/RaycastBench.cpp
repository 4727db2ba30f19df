#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/TriangleBvh.h"
#include "platform/render/MeshFilter.h"
#include "platform/scene/Engine.h"

namespace kst {
namespace {

// A terrain tile like the detailed tile models: an n × n grid of quads over 10 × 10 units with
// rolling heights, facing up.
std::shared_ptr<Mesh> Terrain(int n) {
  auto m = std::make_shared<Mesh>();
  std::vector<Vec3> v;
  const float step = 10.0f / static_cast<float>(n);
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x)
      v.emplace_back(x * step - 5, std::sin(x * 0.1f) * std::cos(z * 0.13f), z * step - 5);
  std::vector<int> t;
  const int row = n + 1;
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      const int i = z * row + x;
      t.insert(t.end(), {i, i + row, i + 1, i + row, i + row + 1, i + 1});
    }
  m->SetVertices(std::move(v));
  m->SetTriangles(std::move(t));
  return m;
}

// Spread-out points over the tile (a low-discrepancy sequence).
Vec3 Above(int i) {
  const float fx = std::fmod(i * 0.6180339f, 1.0f);
  const float fz = std::fmod(i * 0.7548776f, 1.0f);
  return {fx * 9.8f - 4.9f, 1000, fz * 9.8f - 4.9f};
}

// The baseline: every triangle tested (Möller–Trumbore), as a collider without a search tree
// would do it.
bool BruteForce(const Mesh& m, const Vec3& o, const Vec3& d, float& best) {
  const auto& v = m.vertices();
  const auto& idx = m.GetTriangles(0);
  bool found = false;
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    const Vec3 e1 = v[idx[i + 1]] - v[idx[i]];
    const Vec3 e2 = v[idx[i + 2]] - v[idx[i]];
    const Vec3 p = glm::cross(d, e2);
    const float det = glm::dot(e1, p);
    if (det <= 0) continue;
    const Vec3 s = o - v[idx[i]];
    const float u = glm::dot(s, p) / det;
    if (u < 0 || u > 1) continue;
    const Vec3 q = glm::cross(s, e1);
    const float w = glm::dot(d, q) / det;
    if (w < 0 || u + w > 1) continue;
    const float t = glm::dot(e2, q) / det;
    if (t >= 0 && t < best) {
      best = t;
      found = true;
    }
  }
  return found;
}

void BM_RaycastBruteForce(benchmark::State& state) {
  auto mesh = Terrain(static_cast<int>(state.range(0)));
  int i = 0;
  int hits = 0;
  for (auto _ : state) {
    float best = 2000;
    hits += BruteForce(*mesh, Above(i++), {0, -1, 0}, best);
    benchmark::DoNotOptimize(best);
  }
  if (hits != i) state.SkipWithError("a ray missed the terrain");
}
BENCHMARK(BM_RaycastBruteForce)
    ->Arg(32)
    ->Arg(128)
    ->Arg(256)
    ->Arg(512)
    ->Unit(benchmark::kMicrosecond);

void BM_BuildTriangleTree(benchmark::State& state) {
  auto mesh = Terrain(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TriangleBvh tree(*mesh);
    benchmark::DoNotOptimize(tree.nodeCount());
  }
}
BENCHMARK(BM_BuildTriangleTree)->Arg(128)->Arg(512)->Unit(benchmark::kMillisecond);

// Rays straight down onto the tile through Physics::Raycast (bounds check, then the collider's
// search tree), as the tile manager casts them for the labels of the active tile.
void BM_RaycastDownOntoTerrain(benchmark::State& state) {
  Engine engine;
  Node* tile = Node::Create("N37E014");
  tile->AddComponent<MeshFilter>()->mesh = Terrain(static_cast<int>(state.range(0)));
  tile->AddComponent<MeshCollider>();
  int i = 0;
  int hits = 0;
  for (auto _ : state) {
    RaycastHit hit;
    hits +=
        Physics::Raycast(Ray(Above(i++), {0, -1, 0}), 2000, Physics::kDefaultRaycastLayers, hit);
    benchmark::DoNotOptimize(hit);
  }
  if (hits != i) state.SkipWithError("a ray missed the terrain");
  state.counters["triangles"] = static_cast<double>(2 * state.range(0) * state.range(0));
}
BENCHMARK(BM_RaycastDownOntoTerrain)->Arg(32)->Arg(128)->Arg(256)->Arg(512);

}  // namespace
}  // namespace kst
