/*
 * Decides byte by byte whether a name can be joined to a folder as a single file name, and makes
 * arbitrary names printable for messages, including those just refused.
 */
#include "platform/bundle/BundleName.h"

#include <fmt/format.h>

#include <algorithm>

namespace kst {

bool IsSafeBundleName(std::string_view name) {
  constexpr size_t kMaxBytes = 200;
  if (name.empty() || name.size() > kMaxBytes || name.front() == '.') return false;
  if (name.find("..") != std::string_view::npos) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // As a signed char, bytes from 0x80 up (UTF-8 text) would be negative and count as control
    // characters.
    auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f || c == '/' || c == '\\' || c == ':';
  });
}

std::string PrintableBundleName(std::string_view name) {
  std::string out;
  // The cut is made on input bytes, before escaping; a newline becomes the four characters \x0a.
  for (char c : name.substr(0, 256)) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      out += fmt::format("\\x{:02x}", u);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace kst
