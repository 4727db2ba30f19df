#pragma once

#include <string_view>

#include "platform/math/EngineMath.h"

namespace kst {

// What a disaster marker shows for its event kind and alert level.
struct DisasterHeadline {
  std::string_view kind;        // field 3 before its "/"
  std::string_view alertLevel;  // field 3 after it
  // The localisation id of the kind ("INGAME_DISASTER0" for an earthquake "EQ…"); empty for a
  // kind of no known prefix.
  std::string_view lokaId;
};

// Splits a disaster line's third field ("EQ/Orange", "TC PHANFONE-19/Orange") into kind and
// alert level at its last "/" (a level has none; an event name might), and finds the kind's
// localisation id by the first of the prefixes "EQ", "FL", "VO", "TC", "DR", "WF" the kind
// starts with.
DisasterHeadline DisasterHeadlineOf(std::string_view field3);

// The icon colour of an alert level, compared exactly: "Green" green, "Orange" orange, "Red"
// red, anything else grey. Opaque.
Vec4 AlertLevelColour(std::string_view alertLevel);

}  // namespace kst
