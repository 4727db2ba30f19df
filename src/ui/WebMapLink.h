#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kst {

// The public web map's address of a point, and the point the position overlay of a region view
// shows.
class WebMapLink {
 public:
  struct Point {
    double latitude = 0;
    double longitude = 0;
  };

  // base + "/maps/@?api=1&map_action=map&center=" + lat + "," + lon + "&zoom=13&basemap=terrain",
  // both with six decimals ("0.000000").
  static std::string Address(std::string_view base, double latitude, double longitude);
  // The overlay's two lines, latitude then longitude (line feeds between, trailing carriage
  // returns and spaces allowed); nothing when either is no number.
  static std::optional<Point> ReadOverlay(std::string_view text);
};

}  // namespace kst
