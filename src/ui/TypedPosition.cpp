/*
 * Turns two typed fields into a position, a place name or a problem, checking raw length first,
 * then trimming and parsing, and testing the ranges last.
 */
#include "ui/TypedPosition.h"

#include <algorithm>
#include <cmath>

#include "platform/text/NumberParser.h"

namespace kst {
namespace {

std::string_view Trim(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<double> TypedPosition::ParseDegrees(std::string_view text) {
  std::string s(Trim(text));
  if (s.empty()) return std::nullopt;
  std::replace(s.begin(), s.end(), ',', '.');
  // A leading "+" as well as "-"; the special values ("NaN", "Infinity") are no degrees.
  const std::optional<double> value = NumberParser::ParseDouble(s, NumberStyles::Float);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return *value;
}

TypedPosition TypedPosition::Read(std::string_view latitudeText, std::string_view longitudeText) {
  TypedPosition out;
  if (latitudeText.size() > kMaxLength || longitudeText.size() > kMaxLength) {
    out.problem = Problem::TooLong;
    return out;
  }
  const std::string_view lat = Trim(latitudeText);
  const std::string_view lon = Trim(longitudeText);
  if (lat.empty() && lon.empty()) {
    out.problem = Problem::Empty;
    return out;
  }
  // A single empty field becomes 0 here because ParseDegrees refuses empty text: "48,5" and ""
  // give 48.5 and 0.
  const std::optional<double> latitude = lat.empty() ? 0.0 : ParseDegrees(lat);
  const std::optional<double> longitude = lon.empty() ? 0.0 : ParseDegrees(lon);
  if (!latitude) {
    // "Paris" alone is a place name; "Paris" beside "2" is NotANumber.
    if (lon.empty()) {
      out.placeName = std::string(lat);
      return out;
    }
    out.problem = Problem::NotANumber;
    out.offending = std::string(lat);
    return out;
  }
  if (!longitude) {
    out.problem = Problem::NotANumber;
    out.offending = std::string(lon);
    return out;
  }
  out.latitude = *latitude;
  out.longitude = *longitude;
  // Both values are already stored, so a range problem still carries them. Exactly 90 and 180
  // pass; for 95 and 200 only the latitude is reported.
  if (std::fabs(out.latitude) > 90)
    out.problem = Problem::LatitudeRange;
  else if (std::fabs(out.longitude) > 180)
    out.problem = Problem::LongitudeRange;
  return out;
}

}  // namespace kst
