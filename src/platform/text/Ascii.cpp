/*
 * Compares, trims and lowers text byte by byte through the header's character tests, so bytes
 * outside ASCII match only themselves.
 */
#include "platform/text/Ascii.h"

namespace kst {

bool Ascii::EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ToLower(a[i]) != ToLower(b[i])) return false;
  }
  return true;
}

// The result is a view into the caller's characters, which must outlive it.
std::string_view Ascii::Trim(std::string_view text) {
  while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
  return text;
}

std::string Ascii::Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToLower(c);
  return out;
}

}  // namespace kst
