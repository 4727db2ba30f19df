#pragma once

#include "tools/globe-content/TopoJson.h"

namespace kst {

// The point inside a polygon (outer ring first, then holes; longitude/latitude) farthest from its
// edge, found to within `precision` degrees: the best place for the polygon's label. Distances
// are measured with longitude shrunk by the cosine of the polygon's middle latitude.
GeoPoint PoleOfInaccessibility(const std::vector<GeoLine>& rings, double precision);

// The area of a ring in square degrees (shrunk like the distances), whatever its winding.
double RingArea(const GeoLine& ring);

}  // namespace kst
