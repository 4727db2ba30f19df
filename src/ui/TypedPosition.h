#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kst {

// What the two fields of the position panel say: a latitude and a longitude in decimal degrees
// (north and east positive, "," read as the decimal point, an empty field as 0), or, in the
// first field alone, the name of a place. Anything else is a problem the panel explains.
struct TypedPosition {
  enum class Problem {
    None,
    Empty,           // both fields empty
    TooLong,         // longer than any number or place name
    NotANumber,      // a field that is no decimal number (offending holds it)
    LatitudeRange,   // beyond ±90
    LongitudeRange,  // beyond ±180
  };

  Problem problem = Problem::None;
  double latitude = 0;
  double longitude = 0;
  // The first field's text when it is no number and the second field is empty: a place name.
  std::optional<std::string> placeName;
  std::string offending;  // the text behind NotANumber, trimmed

  bool isPosition() const { return problem == Problem::None && !placeName; }

  // Longest text a field may hold to be read at all.
  static constexpr size_t kMaxLength = 200;

  static TypedPosition Read(std::string_view latitudeText, std::string_view longitudeText);
  // A decimal number of degrees: optional sign, digits with "." or "," as the decimal point,
  // optional exponent, white space around; finite. Empty text is no number.
  static std::optional<double> ParseDegrees(std::string_view text);
};

}  // namespace kst
