#pragma once

#include <span>
#include <vector>

#include "platform/math/EngineMath.h"

namespace kst {

// The curved region view's projection of tile meshes onto the globe's sphere.
//
// A tile mesh lies in the tile's own frame (x from +5 at the west edge to −5 at the east edge, z
// from +5 at the south edge to −5 at the north edge, y the height in tile units). Project turns
// each vertex into a point around the origin with the polar axis along +z; a node turned by
// (−90, 0, 0) then carries it onto the globe's frame, where latitude B, longitude L and height Y
// lie at distance 40 + Y × heightScale / 7.5 in the direction (cos B cos(L − 1°), sin B,
// cos B sin(L − 1°)).
//
// The arithmetic is single precision throughout, with cos 90° as the float cosine of a float
// right angle (not 0): the coarse curved tiles of the region content are made with the same
// terms, so that the copies made at run time lie exactly on them.
class SphereProjection {
 public:
  // The globe's radius, and cos 90° in single precision.
  static constexpr float kRadius = 40;
  static constexpr float kCos90 = -4.371139e-8f;
  // Tile units of height per unit of radius at height factor 1.
  static constexpr float kHeightDivisor = 7.5f;
  // The rotation of the nodes that carry projected meshes.
  static constexpr float kNodePitch = -90;

  // The projection of every vertex, in order: the tile's south-west corner at (lat, lon),
  // sizeLat × sizeLon degrees, heights stretched by heightScale, radius r.
  static std::vector<Vec3> Project(std::span<const Vec3> vertices, float r, float lat, float lon,
                                   float sizeLat, float sizeLon, float heightScale);
  // One vertex of the same projection.
  static Vec3 ProjectOne(const Vec3& vertex, float r, float lat, float lon, float sizeLat,
                         float sizeLon, float heightScale);

  // The normals of the same projection: each flat normal carried along as the projection bends
  // and stretches the mesh around its vertex (the heights by heightScale), so that the bent
  // surface is lit as its own shape is, by the one field of normals the flat levels share. Near
  // the poles, where the projection folds up, the normal is the outward direction.
  static std::vector<Vec3> ProjectNormals(std::span<const Vec3> vertices,
                                          std::span<const Vec3> normals, float r, float lat,
                                          float lon, float sizeLat, float sizeLon,
                                          float heightScale);

  // How far beneath the globe's radius terrain under water is put: the globe's surface dips
  // inside its radius between its mesh's vertices by up to a fortieth of a unit.
  static constexpr float kBelowGlobe = 0.03f;
  // Puts every projected vertex whose flat height lies below sea level (y < 0) under the globe's
  // surface, in its own direction at radius r − kBelowGlobe unless it lies deeper already: the
  // globe's own sea shows around the coasts, whichever of its styles is shown, instead of the
  // sea floor's colours in the tile's picture.
  static void SinkUnderwater(std::span<const Vec3> flat, std::span<Vec3> projected, float r);

  // Where a point of the globe's frame lies: latitude and longitude in degrees (east positive),
  // height in tile units.
  static Vec3 OnSphere(float latitude, float longitude, float height, float heightScale);
};

}  // namespace kst
