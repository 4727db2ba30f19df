#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

namespace kst {

class Mesh;

// The meshes on the graphics card: a vertex array per mesh, uploaded on first use and again
// whenever the mesh's version changes, freed once the mesh is gone or has not been drawn for a
// while. Sub-meshes that are regular grids get coarser levels in the same index buffer.
class MeshCache {
 public:
  struct Range {
    int first = 0;  // index of the first index of the sub-mesh
    int count = 0;
  };
  // A coarser version of a sub-mesh (see GridLevels) and its error in the mesh's units.
  struct Level {
    Range range;
    float error = 0;
  };
  struct GpuMesh {
    unsigned vertexArray = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    std::vector<Range> subMeshes;
    std::vector<std::vector<Level>> levels;  // per sub-mesh, finest first
    float reach = 0;                         // the largest distance of a vertex from the origin
    unsigned long version = 0;
    std::weak_ptr<const Mesh> source;
    long lastUsed = 0;
  };

  MeshCache() = default;
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  const GpuMesh& Get(const std::shared_ptr<const Mesh>& mesh, long frame);
  // Frees the meshes that are gone, and those not drawn in the last `idleFrames` frames.
  void Sweep(long frame, long idleFrames);
  size_t size() const { return meshes_.size(); }
  // Uploads so far (a changed mesh counts again).
  long uploads() const { return uploads_; }

 private:
  void Upload(GpuMesh& gpu, const Mesh& mesh);
  static void Free(GpuMesh& gpu);

  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  long uploads_ = 0;
};

}  // namespace kst
