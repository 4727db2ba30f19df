#pragma once

#include <memory>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/EngineMath.h"
#include "platform/scene/Asset.h"

namespace kst {

class Mesh;

// One piece of a combined mesh: which mesh, which of its sub-meshes, and where it goes.
struct CombineInstance {
  std::shared_ptr<Mesh> mesh;
  int subMeshIndex = 0;
  Mat4 transform{1.0f};
};

// Triangle geometry: vertex positions with optional normals, tangents (xyz and a sign w),
// two sets of texture coordinates and colours, and one index list per sub-mesh (one sub-mesh per
// material slot of the renderer). Every attribute array is empty or as long as the vertex array.
//
// Front faces are wound clockwise as seen from the front (left-handed world), so the face normal
// is cross(b − a, c − a). The bitangent is cross(normal, tangent.xyz) × tangent.w and points
// toward growing v.
//
// version() grows with every change, for the renderer's upload and the colliders' caches.
class Mesh : public Asset {
 public:
  Mesh() = default;
  Mesh(const Mesh&) = default;  // an independent copy
  const char* AssetKind() const override { return "Mesh"; }
  void AddShownState(SignatureHasher& h) const override;  // the version

  size_t vertexCount() const { return vertices_.size(); }
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<Vec3>& normals() const { return normals_; }
  const std::vector<Vec4>& tangents() const { return tangents_; }
  const std::vector<Vec2>& uv() const { return uv_; }
  const std::vector<Vec2>& uv2() const { return uv2_; }
  const std::vector<Vec4>& colors() const { return colors_; }

  // New positions; the bounds follow. Attribute arrays of another length are dropped.
  void SetVertices(std::vector<Vec3> vertices);
  void SetNormals(std::vector<Vec3> normals);
  void SetTangents(std::vector<Vec4> tangents);
  void SetUV(std::vector<Vec2> uv);
  void SetUV2(std::vector<Vec2> uv2);
  void SetColors(std::vector<Vec4> colors);

  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  // At least 1; new sub-meshes are empty, dropped ones lose their triangles.
  void SetSubMeshCount(int count);
  const std::vector<int>& GetTriangles(int subMesh) const;
  // Every sub-mesh's triangles, in sub-mesh order.
  std::vector<int> triangles() const;
  size_t triangleCount() const;  // over all sub-meshes
  // Indices in threes, each below vertexCount().
  void SetTriangles(std::vector<int> indices, int subMesh = 0);

  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  // Each vertex gets the area-weighted mean of the normals of the triangles that use it.
  void RecalculateNormals();
  // From positions, texture coordinates and normals (normals are recalculated first when the
  // mesh has none). Vertices without usable texture coordinates get some tangent at right
  // angles to their normal.
  void RecalculateTangents();

  // Replaces this mesh by the given pieces, each carried through its transform (normals and
  // tangents too; a mirroring transform keeps the faces' front side by reversing their winding).
  // Merged: one sub-mesh; otherwise one sub-mesh per piece. An attribute that any piece has is
  // filled with zeros (colours: white) for pieces without it. Pieces without a mesh or with a
  // sub-mesh it lacks are left out with an error log line.
  void CombineMeshes(const std::vector<CombineInstance>& pieces, bool mergeSubMeshes = true,
                     bool useMatrices = true);

  void Clear();  // no vertices, one empty sub-mesh

  unsigned long version() const { return version_; }

 private:
  template <class T>
  void SetAttribute(std::vector<T>& slot, std::vector<T> values, const char* what);

  std::vector<Vec3> vertices_;
  std::vector<Vec3> normals_;
  std::vector<Vec4> tangents_;
  std::vector<Vec2> uv_;
  std::vector<Vec2> uv2_;
  std::vector<Vec4> colors_;
  std::vector<std::vector<int>> subMeshes_{1};
  Bounds bounds_;
  unsigned long version_ = 0;
};

}  // namespace kst
