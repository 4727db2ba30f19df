#pragma once

#include <memory>

#include "platform/math/Bounds.h"
#include "platform/math/Ray.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/TriangleBvh.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace kst {

// Makes its node's mesh hittable by Physics::Raycast while the collider is enabled and its node
// active. The mesh is `sharedMesh`, or the node's MeshFilter mesh when that is unset. The
// collider keeps a search tree of the mesh's triangles, rebuilt when the mesh changes.
class MeshCollider final : public Component {
  KST_COMPONENT(MeshCollider)
 public:
  MeshCollider() = default;
  MeshCollider(const MeshCollider& other) : Component(other), sharedMesh(other.sharedMesh) {}

  std::shared_ptr<Mesh> sharedMesh;

  // The mesh in use (see above); null when there is none.
  std::shared_ptr<Mesh> mesh() const;
  // The mesh's bounds in world space.
  Bounds bounds() const;
  // The nearest triangle of this collider within maxDistance along the world ray; back faces
  // only when `hitBackfaces`. Fills every field of `hit` but the collider.
  bool Raycast(const Ray& ray, float maxDistance, bool hitBackfaces, RaycastHit& hit) const;

  void OnEnable() override;
  void OnDisable() override;
  void Fields(FieldVisitor& v) override;

 private:
  const TriangleBvh& Tree(const std::shared_ptr<Mesh>& mesh) const;

  mutable std::shared_ptr<const TriangleBvh> tree_;
  mutable std::weak_ptr<Mesh> treeMesh_;
  mutable unsigned long treeVersion_ = 0;
};

}  // namespace kst
