/*
 * Casts rays by asking each registered collider for its own nearest hit and passing the hits to a
 * handler, which keeps either the closest or all of them. Colliders enter and leave the registry
 * as they are enabled and disabled. The registry and the backface setting are shared by the whole
 * process.
 */
#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/physics/MeshCollider.h"
#include "platform/scene/Node.h"

namespace kst {
namespace {

bool g_hitBackfaces = false;

// The enabled colliders, in the order they were enabled. Weak, so that colliders that vanish
// without being disabled (an engine torn down) simply drop out.
std::vector<Ref<MeshCollider>>& registry() {
  static std::vector<Ref<MeshCollider>> r;
  return r;
}

template <class OnHit>
void ForEachHit(const Ray& ray, float maxDistance, int layerMask, OnHit onHit) {
  auto& all = registry();
  std::erase_if(all, [](const Ref<MeshCollider>& c) { return !c; });
  const std::vector<Ref<MeshCollider>> colliders = all;  // a hit handler may change the set
  for (auto& ref : colliders) {
    MeshCollider* c = ref.get();
    // Checked just before each cast, so a collider that an earlier handler call disabled or
    // destroyed is skipped.
    if (!c || !c->isActiveAndEnabled() || !Physics::InMask(layerMask, c->node()->layer())) continue;
    RaycastHit hit;
    if (c->Raycast(ray, maxDistance, g_hitBackfaces, hit)) {
      hit.collider = c;
      onHit(hit);
    }
  }
}

}  // namespace

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit) {
  bool found = false;
  ForEachHit(ray, maxDistance, layerMask, [&](const RaycastHit& h) {
    // The found flag keeps the caller's old distance out of the first comparison. On a tie the
    // collider enabled earlier wins.
    if (!found || h.distance < hit.distance) hit = h;
    found = true;
  });
  return found;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  return Raycast(ray, maxDistance, layerMask, hit);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
  std::vector<RaycastHit> out;
  ForEachHit(ray, maxDistance, layerMask, [&](const RaycastHit& h) { out.push_back(h); });
  // Stable, so hits at equal distances stay in the order their colliders were enabled.
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance < b.distance;
  });
  return out;
}

bool Physics::queriesHitBackfaces() {
  return g_hitBackfaces;
}
void Physics::SetQueriesHitBackfaces(bool hit) {
  g_hitBackfaces = hit;
}

void Physics::Register(MeshCollider* collider) {
  auto& all = registry();
  // A second entry would make RaycastAll() report the same collider twice.
  if (std::none_of(all.begin(), all.end(), [collider](auto& c) { return c.get() == collider; }))
    all.emplace_back(collider);
}

void Physics::Unregister(MeshCollider* collider) {
  std::erase_if(registry(), [collider](const Ref<MeshCollider>& c) { return c.get() == collider; });
}

}  // namespace kst
