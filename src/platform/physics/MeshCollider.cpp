#include "platform/physics/MeshCollider.h"

#include "platform/physics/Physics.h"
#include "platform/render/MeshFilter.h"
#include "platform/scene/Node.h"

namespace kst {

std::shared_ptr<Mesh> MeshCollider::mesh() const {
  if (sharedMesh) return sharedMesh;
  const Node* n = node();
  auto* filter = n ? n->GetComponent<MeshFilter>() : nullptr;
  return filter ? filter->mesh : nullptr;
}

Bounds MeshCollider::bounds() const {
  auto m = mesh();
  const Node* n = node();
  if (!m || !n) return {};
  return m->bounds().Transformed(n->localToWorldMatrix());
}

const TriangleBvh& MeshCollider::Tree(const std::shared_ptr<Mesh>& mesh) const {
  if (!tree_ || treeMesh_.lock() != mesh || treeVersion_ != mesh->version()) {
    tree_ = std::make_shared<const TriangleBvh>(*mesh);
    treeMesh_ = mesh;
    treeVersion_ = mesh->version();
  }
  return *tree_;
}

bool MeshCollider::Raycast(const Ray& ray, float maxDistance, bool hitBackfaces,
                           RaycastHit& hit) const {
  auto m = mesh();
  const Node* n = node();
  if (!m || !n || m->triangleCount() == 0) return false;
  const Mat4 toWorld = n->localToWorldMatrix();
  float entry = 0;
  if (!m->bounds().Transformed(toWorld).IntersectRay(ray, entry) || entry > maxDistance)
    return false;

  // Test in the mesh's own space, where its front sides are as modelled even under a mirroring
  // placement. The direction is carried through the inverse without being normalised again, so
  // distances along the local ray equal world distances.
  const Mat4 toLocal = glm::inverse(toWorld);
  const Vec3 o = Vec3(toLocal * Vec4(ray.origin, 1.0f));
  const Vec3 d = glm::mat3(toLocal) * ray.direction;
  TriangleBvh::Hit found;
  if (!Tree(m).Raycast(o, d, maxDistance, hitBackfaces, found)) return false;

  const auto& verts = m->vertices();
  const int ia = found.corners[0], ib = found.corners[1], ic = found.corners[2];
  // Normals go through the inverse transpose, which keeps them on the modelled front side.
  const Vec3 localNormal = glm::cross(verts[ib] - verts[ia], verts[ic] - verts[ia]);
  hit.distance = found.distance;
  hit.point = ray.GetPoint(found.distance);
  hit.normal = SafeNormalize(glm::transpose(glm::mat3(toLocal)) * localNormal);
  hit.triangleIndex = found.triangleIndex;
  hit.barycentricCoordinate = Vec3(1.0f - found.u - found.v, found.u, found.v);
  const auto& uv = m->uv();
  hit.textureCoord = uv.size() == verts.size() ? uv[ia] * hit.barycentricCoordinate.x +
                                                     uv[ib] * found.u + uv[ic] * found.v
                                               : Vec2(0);
  return true;
}

void MeshCollider::OnEnable() {
  Physics::Register(this);
}

void MeshCollider::OnDisable() {
  Physics::Unregister(this);
}

void MeshCollider::Fields(FieldVisitor& v) {
  Visit(v, "sharedMesh", sharedMesh);
}

}  // namespace kst
