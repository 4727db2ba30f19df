#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/EngineMath.h"
#include "platform/render/Mesh.h"

namespace kst {

// A bounding-volume hierarchy over a mesh's triangles, for ray casts in the mesh's own space.
// Built once per mesh version (MeshCollider keeps it); a ray then visits a few dozen boxes and
// triangles instead of all of them.
class TriangleBvh {
 public:
  explicit TriangleBvh(const Mesh& mesh);

  struct Hit {
    float distance = 0;  // along the (not necessarily unit) direction, in its units
    float u = 0;         // barycentric weights of the 2nd and 3rd corner
    float v = 0;
    int triangleIndex = -1;  // over all sub-meshes, in sub-mesh order
    int corners[3] = {0, 0, 0};
  };
  // The nearest triangle with distance in [0, maxDistance]; of equal ones the lowest index.
  // Back faces (seen counter-clockwise) only when `hitBackfaces`.
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, bool hitBackfaces,
               Hit& hit) const;

  size_t triangleCount() const { return triangles_.size(); }
  size_t nodeCount() const { return nodes_.size(); }

 private:
  struct Triangle {
    int corners[3];
    int index;
  };
  struct BoxNode {
    Vec3 lo;
    Vec3 hi;
    int first;  // leaf: first triangle; inner: the left child
    int count;  // triangles in a leaf, 0 for an inner node
    int right;  // inner: the right child
  };
  // Builds the subtree over triangles_[first, first + count) and returns its node.
  int Build(int first, int count);

  std::vector<Vec3> vertices_;
  std::vector<Triangle> triangles_;
  std::vector<BoxNode> nodes_;
  std::vector<uint32_t> codes_;  // Morton codes of triangles_, while building
};

}  // namespace kst
