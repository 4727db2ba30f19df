#include "tiles/GeoPosition.h"

#include <string>

#include "platform/scene/FieldVisitor.h"
#include "tiles/TileName.h"

namespace kst {

std::optional<GeoPosition::Rectangle> GeoPosition::FromName(std::string_view name) {
  // The model copies keep the bundle's asset name, the tile name in lower case: the hemisphere
  // letters count in either case.
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const auto corner = TileName::Parse(upper);
  if (!corner) return std::nullopt;
  Rectangle r;
  r.lat = static_cast<float>(corner->lat);
  r.lon = static_cast<float>(corner->lon);
  return r;
}

void GeoPosition::Fields(FieldVisitor& v) {
  Visit(v, "Lon", Lon);
  Visit(v, "Lat", Lat);
  Visit(v, "Width", Width);
  Visit(v, "Height", Height);
}

}  // namespace kst
