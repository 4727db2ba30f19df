#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kst {

// UTF-8 decoding with the replacement rule of the Unicode standard ("maximal subpart"): every
// ill-formed sequence becomes one U+FFFD and decoding resumes at the first byte that cannot
// continue it. This is how .NET's UTF-8 decoder treats bad bytes, so texts read from .NET
// streams come out the same.
class Utf8 {
 public:
  static constexpr char32_t kReplacement = 0xFFFD;

  // Decodes the code point at `pos` and advances `pos` past it (or past the ill-formed part,
  // returning kReplacement). `pos` must be below text.size().
  static char32_t Next(std::string_view text, std::size_t& pos);

  static bool IsValid(std::string_view text);

  // The text itself when it is valid UTF-8, otherwise a copy with ill-formed parts replaced.
  static std::string Sanitized(std::string_view text);

  static void Append(std::string& to, char32_t codePoint);
};

}  // namespace kst
