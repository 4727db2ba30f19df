#include "platform/core/Utf8.h"

#include <array>
#include <cstdint>

#include "platform/core/Log.h"

namespace kst {
namespace {

// Well-formed UTF-8 by lead byte: how many bytes follow, and the range the first of them must
// lie in (the later ones are always 0x80..0xBF). The narrowed second-byte ranges exclude
// overlong forms, surrogates and code points above U+10FFFF.
struct LeadRange {
  std::uint8_t first, last;
  std::uint8_t trailing;
  std::uint8_t secondLow, secondHigh;
};

constexpr std::array<LeadRange, 8> kLeadRanges{{
    {0xC2, 0xDF, 1, 0x80, 0xBF},
    {0xE0, 0xE0, 2, 0xA0, 0xBF},
    {0xE1, 0xEC, 2, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x80, 0x9F},
    {0xEE, 0xEF, 2, 0x80, 0xBF},
    {0xF0, 0xF0, 3, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x80, 0xBF},
    {0xF4, 0xF4, 3, 0x80, 0x8F},
}};

const LeadRange* FindLead(std::uint8_t lead) {
  for (const LeadRange& r : kLeadRanges) {
    if (lead >= r.first && lead <= r.last) return &r;
  }
  return nullptr;
}

// Decodes one code point; `wellFormed` tells a real U+FFFD from a replaced sequence.
char32_t Decode(std::string_view text, std::size_t& pos, bool& wellFormed) {
  wellFormed = false;
  const auto lead = static_cast<std::uint8_t>(text[pos++]);
  if (lead < 0x80) {
    wellFormed = true;
    return lead;
  }
  const LeadRange* range = FindLead(lead);
  if (range == nullptr) return Utf8::kReplacement;
  char32_t cp = lead & (0x3F >> range->trailing);
  for (int i = 0; i < range->trailing; ++i) {
    if (pos >= text.size()) return Utf8::kReplacement;
    const auto b = static_cast<std::uint8_t>(text[pos]);
    const std::uint8_t low = i == 0 ? range->secondLow : 0x80;
    const std::uint8_t high = i == 0 ? range->secondHigh : 0xBF;
    if (b < low || b > high) return Utf8::kReplacement;
    cp = (cp << 6) | (b & 0x3F);
    ++pos;
  }
  wellFormed = true;
  return cp;
}

}  // namespace

char32_t Utf8::Next(std::string_view text, std::size_t& pos) {
  KST_ASSERT(pos < text.size(), "Utf8::Next: position past the end of the text");
  bool wellFormed = false;
  return Decode(text, pos, wellFormed);
}

bool Utf8::IsValid(std::string_view text) {
  std::size_t pos = 0;
  bool wellFormed = true;
  while (pos < text.size() && wellFormed) {
    if (static_cast<std::uint8_t>(text[pos]) < 0x80) {
      ++pos;  // the common case, kept out of the decoder
    } else {
      Decode(text, pos, wellFormed);
    }
  }
  return wellFormed;
}

std::string Utf8::Sanitized(std::string_view text) {
  if (IsValid(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t pos = 0;
  while (pos < text.size()) Append(out, Next(text, pos));
  return out;
}

void Utf8::Append(std::string& to, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    to.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    to.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    to.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    to.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    to.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    to.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    to.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    to.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    to.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    to.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace kst
