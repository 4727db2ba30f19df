#pragma once

#include <string>
#include <string_view>

namespace kst {

class DateTime;

// Date and time patterns of the "en-US" culture (English names, ":" between time parts, "/"
// between date parts, "AM"/"PM"). A pattern of one letter is a standard pattern (below); any
// other pattern is a custom one built from these letters, where a run of one letter is one
// field:
//   d 1…31   dd 01…31   ddd "Mon"   dddd "Monday"
//   M 1…12   MM 01…12   MMM "Jan"   MMMM "January"
//   y year % 100 (7)   yy year % 100 (07)   yyy… the year with at least that many digits
//   H 0…23   HH 00…23   h 1…12   hh 01…12   m, mm minutes   s, ss seconds
//   f… the first 1 to 7 digits of the second's fraction; F… the same without trailing zeros
//      (and without a "." right before them when nothing remains)
//   t "A"/"P"   tt "AM"/"PM"   : and /  the separators
//   'text' or "text" literal text   \c the character c   %c the one-letter field c
// Every other character stands for itself. Standard patterns: d "M/d/yyyy", D "dddd, MMMM d,
// yyyy", f and F (D with short/long time), g and G (d with short/long time), m and M "MMMM d",
// t "h:mm tt", T "h:mm:ss tt", y and Y "MMMM yyyy", s (sortable), u (universal sortable), o and
// O (round trip), r and R (RFC 1123); the empty pattern is G. Time-zone letters (z, K) are not
// available because the instants carry no zone; asking for them, an unknown standard letter or
// an unclosed quote is a caller's bug.
class DateTimeFormat {
 public:
  static std::string Format(const DateTime& instant, std::string_view pattern);
};

}  // namespace kst
