/*
 * Hashes the whole input with nettle's SHA-256 and writes the leading half of the digest as hex
 * text, with a matching check of that text form.
 */
#include "platform/bundle/ContentHash.h"

#include <nettle/sha2.h>

#include <algorithm>

namespace kst {

std::string ContentHash::Of(std::span<const std::uint8_t> bytes) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, bytes.size(), bytes.data());
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&ctx, sizeof digest, digest);
  constexpr char kHex[] = "0123456789abcdef";
  std::string hex(kHexDigits, '0');
  for (size_t i = 0; i < kHexDigits / 2; ++i) {
    // High nibble first, so the byte 0xA7 becomes "a7".
    hex[2 * i] = kHex[digest[i] >> 4];
    hex[2 * i + 1] = kHex[digest[i] & 15];
  }
  return hex;
}

// Upper-case digits are refused because hashes are compared as plain text.
bool ContentHash::IsWellFormed(std::string_view text) {
  return text.size() == kHexDigits && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace kst
