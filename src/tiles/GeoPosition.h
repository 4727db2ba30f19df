#pragma once

#include <optional>
#include <string_view>

#include "platform/scene/Component.h"

namespace kst {

// The geographic rectangle of a detailed tile model, attached when its curved copy is made.
class GeoPosition final : public Component {
  KST_COMPONENT(GeoPosition)
 public:
  float Lon = 0;     // west edge, degrees, east positive
  float Lat = 0;     // south edge, degrees, north positive
  float Width = 1;   // extent in longitude, degrees
  float Height = 1;  // extent in latitude, degrees

  // The rectangle of a model named after its tile ("N37E014", or the bundle's lower-case
  // "s13w074"): latitude from characters 2–3, negative after "S"; longitude from characters
  // 5–7, negative after "W"; one degree by one. Nothing when the name is shorter than seven
  // characters or a digit is not one.
  struct Rectangle {
    float lon = 0, lat = 0, width = 1, height = 1;
  };
  static std::optional<Rectangle> FromName(std::string_view name);

  void Fields(FieldVisitor& v) override;
};

}  // namespace kst
