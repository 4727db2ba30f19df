/*
 * Converts between coordinates and text in two independent directions: Address writes a point into
 * a map link, and ReadOverlay parses one back from displayed lines.
 */
#include "ui/WebMapLink.h"

#include <cmath>

#include "platform/text/NumberFormatter.h"
#include "platform/text/NumberParser.h"

namespace kst {

std::string WebMapLink::Address(std::string_view base, double latitude, double longitude) {
  std::string out(base);
  out += "/maps/@?api=1&map_action=map&center=";
  out += NumberFormatter::Fixed(latitude, 6);
  out += ",";
  out += NumberFormatter::Fixed(longitude, 6);
  out += "&zoom=13&basemap=terrain";
  return out;
}

std::optional<WebMapLink::Point> WebMapLink::ReadOverlay(std::string_view text) {
  const size_t feed = text.find('\n');
  if (feed == std::string_view::npos) return std::nullopt;
  // For "48.5\n11.25\r\nmore" this leaves "11.25\r\nmore", and the next cut leaves "11.25\r",
  // whose carriage return the Float style accepts as trailing white space.
  std::string_view second = text.substr(feed + 1);
  // Only the first two lines count.
  second = second.substr(0, second.find('\n'));
  const auto latitude = NumberParser::ParseDouble(text.substr(0, feed), NumberStyles::Float);
  // Both values must also be finite, so an infinity or NaN yields nothing.
  const auto longitude = NumberParser::ParseDouble(second, NumberStyles::Float);
  if (!latitude || !longitude || !std::isfinite(*latitude) || !std::isfinite(*longitude))
    return std::nullopt;
  return Point{*latitude, *longitude};
}

}  // namespace kst
