#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kst {

// The symbols of the icon font (Font Awesome 4.7, SIL OFL), by their names there ("globe",
// "cog", "map-marker", …). The font places its symbols in the private use area; the renderer
// draws any code point of that area from the icon font and everything else from the text font,
// so a symbol can stand alone (a Text's `symbol` field) or inside a text.
struct IconSymbol {
  std::string_view name;
  char32_t codePoint;
};

class IconSymbols {
 public:
  // The private use area the icon font fills.
  static constexpr char32_t kFirst = 0xF000;
  static constexpr char32_t kLast = 0xF2FF;
  static bool InIconRange(char32_t c) { return c >= kFirst && c <= kLast; }

  static std::optional<char32_t> Find(std::string_view name);
  // The symbol as UTF-8 text; empty for a name the table does not know.
  static std::string Text(std::string_view name);
  static std::span<const IconSymbol> All();
};

}  // namespace kst
