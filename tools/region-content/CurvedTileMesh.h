#pragma once

#include "platform/bundle/MeshData.h"

namespace kst {

// A region's coarse tile bent onto the globe's sphere for the curved view, the way the program
// bends the detailed models: the flat mesh's vertices projected at height factor 1 (under water
// sunk beneath the globe's surface, SphereProjection::SinkUnderwater), texture
// coordinates and triangles kept, the flat normals carried along by the projection, tangents
// worked out anew on the sphere. The node that carries it is turned by (−90, 0, 0) at the
// world's origin.
class CurvedTileMesh {
 public:
  static MeshData Of(const MeshData& flat, int lat, int lon);
};

}  // namespace kst
