#pragma once

#include <string>
#include <string_view>

namespace kst {

// Character tests and comparisons on plain ASCII, independent of the C locale.
class Ascii {
 public:
  // U+0009 to U+000D and the blank: the white space of the number and text rules.
  static constexpr bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  static constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static constexpr char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

  static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
  static std::string_view Trim(std::string_view text);
  // The text with its ASCII capitals lowered (other bytes kept).
  static std::string Lowered(std::string_view text);
};

}  // namespace kst
