/*
 * Bends a flat tile mesh onto the sphere: positions and normals go through separate projections
 * with the same tile corner and radius, and a temporary Mesh then derives the tangents from the
 * result.
 */
#include "tools/region-content/CurvedTileMesh.h"

#include <vector>

#include "platform/render/Mesh.h"
#include "tiles/SphereProjection.h"

namespace kst {

MeshData CurvedTileMesh::Of(const MeshData& flat, int lat, int lon) {
  Mesh mesh;
  std::vector<Vec3> bent =
      SphereProjection::Project(flat.vertices, SphereProjection::kRadius, static_cast<float>(lat),
                                static_cast<float>(lon), 1, 1, 1);
  // Has to come before the move below, which takes the contents of bent.
  SphereProjection::SinkUnderwater(flat.vertices, bent, SphereProjection::kRadius);
  mesh.SetVertices(std::move(bent));
  mesh.SetUV(flat.uv);
  mesh.SetTriangles(std::vector<int>(flat.triangles.begin(), flat.triangles.end()));
  // The flat tile's normals carried along, as the copies of the detailed models carry theirs.
  mesh.SetNormals(
      SphereProjection::ProjectNormals(flat.vertices, flat.normals, SphereProjection::kRadius,
                                       static_cast<float>(lat), static_cast<float>(lon), 1, 1, 1));
  // Needs the bent positions, texture coordinates, triangles and normals in place first, since
  // tangents follow from them.
  mesh.RecalculateTangents();
  MeshData out;
  out.vertices = mesh.vertices();
  out.uv = mesh.uv();
  out.triangles = flat.triangles;
  out.normals = mesh.normals();
  out.tangents = mesh.tangents();
  return out;
}

}  // namespace kst
