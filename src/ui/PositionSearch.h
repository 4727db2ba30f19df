#pragma once

#include <string_view>

#include "platform/math/EngineMath.h"

namespace kst {

class ApplicationData;
class GUIControl;
class Node;
class RotatingCamera;

// Takes the view to a point and plants the device-position marker there; at most one such
// marker, "DEVICEPOSITION", exists: planting one destroys the old one at once.
//
// - Globe view (the interface controller refers to the globe surface): the orbit camera turns to
//   look straight down on the point (the globe stays where it is); the marker stands below the
//   globe surface node, facing the camera.
// - Curved region view (the active camera rides the sphere rig): the rig turns over the point,
//   the camera orbits the marker, which stands 100.1 units out from the centre facing it.
// - Flat region view (any other): one degree is 10 world units and (0.5° E, 0.5° N) lies at the
//   origin; the camera's target point and the camera move over the point, the marker stands 10
//   units above it.
class PositionSearch {
 public:
  static constexpr std::string_view kMarkerName = "DEVICEPOSITION";
  // Distance of the marker's node from the globe's centre (the marker's pin stands out from it
  // toward the camera).
  static constexpr float kMarkerDistance = 35;
  // Distance of the marker from the centre of the curved region view, and its projector's size.
  static constexpr float kCurvedMarkerDistance = 100.1f;
  static constexpr float kCurvedProjectorSize = 0.1f;
  static constexpr float kFlatMarkerHeight = 10;

  // False, with an error-log line, when the view can't be moved there (no globe surface, no
  // orbit camera).
  static bool GoTo(GUIControl& gc, double latitude, double longitude);

  // World direction from the globe's centre to the point, by the globe surface node's world
  // rotation.
  static Vec3 GlobeDirection(const Node& globeSurface, double latitude, double longitude);
  // Where the point lies in a flat region view.
  static Vec3 FlatTilePoint(double latitude, double longitude);
  // Replaces the device-position marker by a new copy of the application state's template below
  // `parent` (keeping the template's placement as world placement); null without a template.
  static Node* PlantMarker(const ApplicationData& ado, Node* parent);

 private:
  static bool GoToOnGlobe(ApplicationData& ado, double latitude, double longitude);
  static void GoToOnCurvedRegion(ApplicationData& ado, RotatingCamera& camera, double latitude,
                                 double longitude);
  static void GoToOnFlatRegion(ApplicationData& ado, RotatingCamera& camera, double latitude,
                               double longitude);
};

}  // namespace kst
