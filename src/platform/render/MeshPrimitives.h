#pragma once

#include <memory>

#include "platform/render/Mesh.h"

namespace kst {

// Meshes that scene layouts ask for by shape instead of shipping vertex data.
class MeshPrimitives {
 public:
  // A UV sphere around the origin. u runs with longitude from 180° W (u = 0) eastward, v from the
  // south pole (0) to the north pole (1), so an equirectangular picture maps onto it directly.
  // A point at latitude B, longitude L (east positive) sits at radius * (cos B cos L, sin B,
  // cos B sin L): longitude 0 on +x, 90° E on +z, which puts east to the right when seen from
  // outside in the left-handed world (the frame the markers' group nodes are aligned to).
  // With `splitHemispheres` the eastern (0°–180° E) and the western half are two sub-meshes, in
  // that order, one per material slot, and u spans each half from its west edge (0) to its east
  // edge (1): the layout of the globe content's hemisphere meshes and pictures.
  static std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings, bool splitHemispheres);
  // An upright cylinder of radius 0.5 from y = -1 to y = 1 around the origin, side and caps, with
  // `segments` columns (the markers' pin: scaled in y it reaches from the surface to the label).
  static std::shared_ptr<Mesh> Cylinder(int segments);
  // A 1 × 1 square in the x-y plane facing -z (toward a camera looking along +z), centred.
  static std::shared_ptr<Mesh> Quad();
};

}  // namespace kst
