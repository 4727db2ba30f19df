// The public web map's address of a point and the point a region view's overlay shows.
#include "ui/WebMapLink.h"

#include <gtest/gtest.h>

namespace kst {
namespace {

// Checks the address text built from a base and a point, and the reverse kind of step, reading a
// point out of an overlay's text. Latitude comes before longitude in both. Neither test needs a
// scene, as both functions are called directly with plain values.
TEST(WebMapLink, FormatsBothCoordinatesWithSixDecimals) {
  EXPECT_EQ(WebMapLink::Address("https://maps.example", 47.123456, 8.5),
            "https://maps.example/maps/@?api=1&map_action=map&center=47.123456,8.500000"
            "&zoom=13&basemap=terrain");
  // Rounding to six decimals carries -179.9999996 to -180.000000, while -0.0000004 becomes zero
  // but keeps its sign.
  EXPECT_EQ(WebMapLink::Address("https://m", -0.0000004, -179.9999996),
            "https://m/maps/@?api=1&map_action=map&center=-0.000000,-180.000000"
            "&zoom=13&basemap=terrain");
  EXPECT_EQ(WebMapLink::Address("https://m", 0, 0),
            "https://m/maps/@?api=1&map_action=map&center=0.000000,0.000000"
            "&zoom=13&basemap=terrain");
}

struct OverlayCase {
  const char* text;
  bool read;
  double latitude = 0;
  double longitude = 0;
};

TEST(WebMapLink, ReadsTheOverlaysTwoLines) {
  // Trailing blanks, "\r" and a third line are ignored, but both of the first two lines must hold
  // a finite number.
  const OverlayCase cases[] = {
      {"47.123456\n8.5", true, 47.123456, 8.5},
      {"47.123456\r\n8.5\r\n", true, 47.123456, 8.5},
      {"-12.5  \n-77.25  ", true, -12.5, -77.25},
      {"1\n2\nthird line", true, 1, 2},
      {"47.1", false},
      {"", false},
      {"north\n8.5", false},
      {"47\n", false},
      {"1e400\n2", false},
  };
  for (const OverlayCase& c : cases) {
    SCOPED_TRACE(c.text);
    const auto point = WebMapLink::ReadOverlay(c.text);
    // Stops on a mismatch, so the next line skips only rows meant to be rejected.
    ASSERT_EQ(point.has_value(), c.read);
    if (!point) continue;
    EXPECT_DOUBLE_EQ(point->latitude, c.latitude);
    EXPECT_DOUBLE_EQ(point->longitude, c.longitude);
  }
}

}  // namespace
}  // namespace kst
