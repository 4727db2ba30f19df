#pragma once

#include "platform/math/EngineMath.h"

namespace kst {

// Where the places of the Earth lie around an unrotated globe node: latitude and longitude
// (degrees, east positive) as rotations and directions from the globe's centre.
//
// The globe meshes put latitude B, longitude L at r · (cos B cos(L − 1°), sin B, cos B sin(L − 1°))
// (docs/globe-content.md): the place's rotation is the Euler angles (0, 1° − L, B), which carries
// +x onto it. The curved tile view's sphere rig turns its camera the same way (RotatingCamera,
// with GeoPosLat = L − 1° and GeoPosLon = B), and the sun step's light, under the sun's frame,
// shines straight down onto (declination, −SunRotatonDegrees).
class GlobeGeometry {
 public:
  // Longitude 0 of the meshes lies this many degrees short of +x.
  static constexpr float kLongitudeOffset = 1;
  // The globe's radius, and the radius that a view fits on the screen when it opens: the globe,
  // its cloud layer and a sliver of room beside it.
  static constexpr float kRadius = 40;
  static constexpr float kFramedRadius = 41;

  static Quat PlaceRotation(float latitude, float longitude);
  // Unit vector from the centre toward the place.
  static Vec3 Direction(float latitude, float longitude);
};

}  // namespace kst
