// The position under the curved view's sphere camera, for the position overlay.
#include <string_view>

#include "core/ApplicationData.h"
#include "globe/RotatingCamera.h"
#include "tiles/TileManager.h"

namespace kst {
namespace {

// The regions across the date line: their sphere camera's longitude runs on past 180°.
constexpr std::string_view kAcrossTheDateLine[] = {"RussiaEast", "FijiNCVanTu"};
// The curved view's longitude reads one degree west of the place under the camera.
constexpr float kLongitudeOffset = 1;

bool AcrossTheDateLine(std::string_view region) {
  for (std::string_view name : kAcrossTheDateLine)
    if (name == region) return true;
  return false;
}

}  // namespace

std::optional<Vec2> ApplicationData::TakeCurvedViewPosition() {
  TileManager* tiles = tileManager.get();
  if (!tiles || !tiles->ShowSphere3DModels || !tiles->camSphere) return std::nullopt;
  RotatingCamera& sphere = *tiles->camSphere;
  float longitude = sphere.GeoPosLat;
  if (longitude > 180) longitude -= 360;
  if (longitude < -180) longitude += 360;
  if (!AcrossTheDateLine(tiles->node()->name())) sphere.GeoPosLat = longitude;
  return Vec2(sphere.GeoPosLon, longitude + kLongitudeOffset);
}

}  // namespace kst
