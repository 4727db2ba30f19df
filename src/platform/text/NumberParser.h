#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/text/NumberStyles.h"

namespace kst {

// Locale-independent number parsing under the "en-US" culture rules (see NumberStyles for the
// characters). Nothing here reads the C locale. Text that is not a number of the requested
// styles yields std::nullopt; nothing throws and nothing logs, so the caller decides what a
// failure means.
//
// Integers: optional white space, one optional sign, at least one digit, optional white space;
// a value outside the type's range fails ("32768" as 16-bit). With AllowDecimalPoint or
// AllowExponent the value must still be whole: "12.00" and "1.2e1" read 12, "1.5" fails.
//
// Floating point: the decimal value is rounded once, to nearest, ties to even, into the target
// type. A value too large for the type reads as infinity and one too small as zero (with the
// sign kept, so "-0" reads -0.0). "," separators count only between the first digit and the
// decimal point and are ignored there, so "1,5" reads 15 while ",5" and "1.5,0" fail. An
// exponent needs at least one digit: "1e3" reads 1000, "1e" fails. ".5" and "5." are numbers,
// "." is not. Apart from numbers, "NaN", "Infinity" and "∞" are read (case-insensitively, after
// trimming white space; "+" or "-" may precede "Infinity", "∞" and "NaN").
class NumberParser {
 public:
  static std::optional<std::int16_t> ParseInt16(std::string_view text,
                                                NumberStyles styles = NumberStyles::Integer);
  static std::optional<std::int32_t> ParseInt32(std::string_view text,
                                                NumberStyles styles = NumberStyles::Integer);
  static std::optional<std::int64_t> ParseInt64(std::string_view text,
                                                NumberStyles styles = NumberStyles::Integer);

  static std::optional<float> ParseFloat(std::string_view text,
                                         NumberStyles styles = NumberStyles::FloatThousands);
  static std::optional<double> ParseDouble(std::string_view text,
                                           NumberStyles styles = NumberStyles::FloatThousands);
};

}  // namespace kst
