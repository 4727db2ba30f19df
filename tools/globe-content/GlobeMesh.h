#pragma once

#include "platform/bundle/MeshData.h"

namespace kst {

// One hemisphere of the globe as a UV sphere patch. The point at latitude B and longitude L
// (degrees, east positive) lies at radius · (cos B cos(L − 1°), sin B, cos B sin(L − 1°)): y
// toward the north pole, in the orientation the markers and the curved tiles assume for a globe
// node without rotation. Texture coordinates span the hemisphere: u from its west edge (0) to its
// east edge (1), v from the south pole (0) to the north pole (1). Normals point outward;
// tangents point east with w chosen so that cross(normal, tangent) · w points north (+v).
class GlobeMesh {
 public:
  enum class Hemisphere { West, East };  // 180° W–0°, 0°–180° E

  static MeshData Make(Hemisphere hemisphere, float radius, int segments);

  // The direction of a geographic position in the globe node's frame (unit length).
  static glm::vec3 Direction(double latDeg, double lonDeg);

  static constexpr double kLongitudeOffsetDeg = 1.0;
};

}  // namespace kst
