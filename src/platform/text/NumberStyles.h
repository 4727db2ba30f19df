#pragma once

#include <cstdint>

namespace kst {

// Which parts of a number text the parser accepts. The flags and the named combinations mirror
// the number styles of the "en-US" culture rules the program follows: white space is U+0009 to
// U+000D and U+0020, the signs are "+" and "-", the decimal point is "." and the digit-group
// separator is ",".
enum class NumberStyles : std::uint32_t {
  None = 0,
  AllowLeadingWhite = 1u << 0,
  AllowTrailingWhite = 1u << 1,
  AllowLeadingSign = 1u << 2,
  AllowTrailingSign = 1u << 3,
  AllowDecimalPoint = 1u << 5,
  AllowThousands = 1u << 6,
  AllowExponent = 1u << 7,

  // Whole numbers: " -12 " (the default of the 16- and 32-bit integer parsers).
  Integer = AllowLeadingWhite | AllowTrailingWhite | AllowLeadingSign,
  // Floating point: " -1.5e3 ".
  Float = Integer | AllowDecimalPoint | AllowExponent,
  // Float plus "," digit-group separators (the default of the float and double parsers).
  FloatThousands = Float | AllowThousands,
  // Decimal numbers without exponent, leading or trailing sign: " 1,234.5- ".
  Number = Integer | AllowTrailingSign | AllowDecimalPoint | AllowThousands,
};

constexpr NumberStyles operator|(NumberStyles a, NumberStyles b) {
  return static_cast<NumberStyles>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

constexpr bool HasStyle(NumberStyles styles, NumberStyles flag) {
  return (static_cast<std::uint32_t>(styles) & static_cast<std::uint32_t>(flag)) != 0;
}

}  // namespace kst
