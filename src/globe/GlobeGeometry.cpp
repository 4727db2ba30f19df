/*
 * Places a point on the globe by rotating +x, kRight, with the place's own rotation.
 */
#include "globe/GlobeGeometry.h"

namespace kst {

Quat GlobeGeometry::PlaceRotation(float latitude, float longitude) {
  return EulerToQuat(0, kLongitudeOffset - longitude, latitude);
}

Vec3 GlobeGeometry::Direction(float latitude, float longitude) {
  return PlaceRotation(latitude, longitude) * kRight;
}

}  // namespace kst
