#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/EngineMath.h"

namespace kst {

// A position written in degrees, minutes and seconds ("51°30'26.5\"N 0°7'39.9\"W"), brought into
// the form that the conversion splits: hemisphere letters removed (south and east noted, "O"
// counting as east), blanks removed, second signs (" or two apostrophes) turned into ";" and
// degree and minute signs into "|".
struct GpsStringForm {
  std::string text;                // the normalised text, written to the log by the conversion
  std::vector<std::string> parts;  // text split at ";": latitude, longitude, …
  bool north = false, south = false, east = false, west = false;
};

GpsStringForm NormaliseGpsString(std::string_view text);

// The degrees of one "deg|min|sec" part: whole degrees and minutes, seconds with a fraction,
// ((seconds / 60) + minutes) / 60 + degrees; nullopt when the part does not hold exactly these
// three numbers.
std::optional<float> DmsPartDegrees(std::string_view part);

// Latitude (x, negated for south) and longitude (y, west positive: negated for east) from the
// first two parts; nullopt when there are fewer than two or either is malformed.
std::optional<Vec2> DmsLatLon(const std::vector<std::string>& parts, bool south, bool east);

}  // namespace kst
