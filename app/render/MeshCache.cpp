/*
 * Keeps OpenGL copies of meshes, keyed by mesh address. Get compares the entry with the mesh it is
 * given, calls Upload when they differ and stamps the frame number; Sweep decides by that stamp
 * and the weak reference what to free. Upload writes the vertex data into one buffer and the
 * indices, full detail first and coarser levels after, into another. A reference from Get holds
 * until Sweep erases its entry, and the GL context must be current even for the destructor.
 */
#include "app/render/MeshCache.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "app/render/GridLevels.h"
#include "platform/render/Mesh.h"

namespace kst {
namespace {

// The table's order must match `sizes` and `data` in Upload, which are read with the same index.
struct Attribute {
  unsigned location;
  int components;
};
// Positions, normals, tangents, uv, uv2, colours: the locations the mesh shaders read.
constexpr Attribute kAttributes[] = {{0, 3}, {1, 3}, {2, 4}, {3, 2}, {4, 2}, {5, 4}};

template <class T>
size_t Bytes(const std::vector<T>& v) {
  return v.size() * sizeof(T);
}

}  // namespace

MeshCache::~MeshCache() {
  for (auto& [key, gpu] : meshes_) Free(gpu);
}

const MeshCache::GpuMesh& MeshCache::Get(const std::shared_ptr<const Mesh>& mesh, long frame) {
  GpuMesh& gpu = meshes_[mesh.get()];
  // A new mesh at the address of a freed one is a different mesh.
  if (gpu.source.lock() != mesh || gpu.vertexArray == 0 || gpu.version != mesh->version()) {
    Upload(gpu, *mesh);
    gpu.source = mesh;
    gpu.version = mesh->version();
  }
  gpu.lastUsed = frame;
  return gpu;
}

void MeshCache::Upload(GpuMesh& gpu, const Mesh& mesh) {
  ++uploads_;
  if (gpu.vertexArray == 0) {
    glGenVertexArrays(1, &gpu.vertexArray);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
  }
  glBindVertexArray(gpu.vertexArray);
  const size_t sizes[] = {Bytes(mesh.vertices()), Bytes(mesh.normals()), Bytes(mesh.tangents()),
                          Bytes(mesh.uv()),       Bytes(mesh.uv2()),     Bytes(mesh.colors())};
  const void* data[] = {mesh.vertices().data(), mesh.normals().data(), mesh.tangents().data(),
                        mesh.uv().data(),       mesh.uv2().data(),     mesh.colors().data()};
  size_t total = 0;
  for (size_t s : sizes) total += s;
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total), nullptr, GL_STATIC_DRAW);
  // The blocks follow one another: 100 vertices with positions, normals and uv put them at bytes
  // 0, 1200 and 2400.
  size_t offset = 0;
  for (size_t i = 0; i < std::size(kAttributes); ++i) {
    const Attribute& a = kAttributes[i];
    // On a repeated upload the mesh may have lost an array that its vertex array still has
    // enabled.
    if (sizes[i] == 0) {
      // The shader reads the attribute's constant value instead (set once per context).
      glDisableVertexAttribArray(a.location);
      continue;
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                    static_cast<GLsizeiptr>(sizes[i]), data[i]);
    glEnableVertexAttribArray(a.location);
    glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, 0,
                          reinterpret_cast<const void*>(offset));
    offset += sizes[i];
  }
  std::vector<unsigned> indices;
  indices.reserve(mesh.triangleCount() * 3);
  gpu.subMeshes.clear();
  gpu.levels.clear();
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    const std::vector<int>& t = mesh.GetTriangles(s);
    // Two sub-meshes of 6 and 3 indices get the ranges {0, 6} and {6, 3}; the first coarser level
    // then starts at 9.
    gpu.subMeshes.push_back({static_cast<int>(indices.size()), static_cast<int>(t.size())});
    indices.insert(indices.end(), t.begin(), t.end());
  }
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    // Added even when no level follows, so that `levels` and `subMeshes` share their index.
    gpu.levels.emplace_back();
    for (GridLevels::Level& level : GridLevels::Make(mesh, s)) {
      gpu.levels.back().push_back(
          {{static_cast<int>(indices.size()), static_cast<int>(level.indices.size())},
           level.error});
      indices.insert(indices.end(), level.indices.begin(), level.indices.end());
    }
  }
  gpu.reach = 0;
  for (const Vec3& v : mesh.vertices()) gpu.reach = std::max(gpu.reach, glm::length(v));
  // The vertex array records this binding, so it must happen before the array is unbound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(Bytes(indices)), indices.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
}

void MeshCache::Free(GpuMesh& gpu) {
  if (gpu.vertexArray == 0) return;
  glDeleteVertexArrays(1, &gpu.vertexArray);
  glDeleteBuffers(1, &gpu.vertexBuffer);
  glDeleteBuffers(1, &gpu.indexBuffer);
  // Zero marks the entry as freed for Get, Upload and this method.
  gpu.vertexArray = 0;
}

void MeshCache::Sweep(long frame, long idleFrames) {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    // With idleFrames 60 at frame 100, a living mesh last used at 40 stays and one at 39 goes.
    if (it->second.source.expired() || frame - it->second.lastUsed > idleFrames) {
      Free(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace kst
