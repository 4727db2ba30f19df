#pragma once

#include "app/render/FrameSnapshot.h"
#include "app/render/MeshCache.h"
#include "app/render/ShaderLibrary.h"

namespace kst {

class Material;

// One sub-mesh of a mesh renderer with its material, as a camera draws it.
struct DrawItem {
  const FrameSnapshot::MeshItem* mesh;
  const MeshCache::GpuMesh* gpu;
  int subMesh;
  const Material* material;
  ShaderLibrary::Entry shader;
  float distance;          // from the eye to the mesh's origin
  MeshCache::Range range;  // the indices drawn: the sub-mesh's, or a coarser level's
  // A globe surface that draws its concentric layers in its own pass (see GlobeLayers).
  const Material* lights = nullptr;
  const Material* clouds = nullptr;
  // The clouds of the globe's other sub-mesh, whose picture continues this one's across both
  // side edges (the two halves of a full turn), for cloud points beyond this half's seams.
  const Material* cloudsBeside = nullptr;
  Vec3 centre{0};
  float cloudRadius = 0;
  // A cloud layer merged into its surface: drawn only where the surface left the far plane
  // (the rim of the shell beyond the surface's outline).
  bool rimOnly = false;
};

}  // namespace kst
