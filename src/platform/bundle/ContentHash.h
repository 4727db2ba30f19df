#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kst {

// The content hash of a bundle file: the first 16 bytes (128 bits) of the SHA-256 digest of the
// file's bytes, written as 32 lower-case hexadecimal digits. The manifest records it for every
// bundle and the download cache files bundles under it.
class ContentHash {
 public:
  static constexpr size_t kHexDigits = 32;

  static std::string Of(std::span<const std::uint8_t> bytes);
  // Whether text has the form of a content hash (32 lower-case hex digits).
  static bool IsWellFormed(std::string_view text);
};

}  // namespace kst
