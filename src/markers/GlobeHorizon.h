#pragma once

#include "platform/math/EngineMath.h"

namespace kst {

// Radius of the globe's surface around its centre, in scene units.
inline constexpr float kGlobeSurfaceRadius = 40;

// Whether the surface point in direction `up` from the globe centre `centre` lies beyond the
// horizon of an eye at `eye`: the globe itself hides it, and anything standing on it shows past
// the rim, if at all. A point exactly on the horizon counts as hidden.
bool BehindGlobeHorizon(const Vec3& centre, const Vec3& up, const Vec3& eye,
                        float radius = kGlobeSurfaceRadius);

// Whether a point above the globe's surface (the top of a pin) is seen from `eye` with the globe
// behind it, so that it is drawn over the globe's disc: false when it shows past the rim against
// the sky, and when the globe stands between it and the eye.
bool SeenAgainstGlobe(const Vec3& centre, const Vec3& point, const Vec3& eye,
                      float radius = kGlobeSurfaceRadius);

}  // namespace kst
