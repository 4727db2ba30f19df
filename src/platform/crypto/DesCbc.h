#pragma once

#include <nettle/des.h>

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace kst {

// DES (FIPS 46-3) in cipher-block-chaining mode with PKCS #7 padding, the cipher of the language
// files. Decryption is for the program, encryption for the builder tool; both take the whole
// message at once. Errors (bad key, bad length, bad padding) come back as text, never a crash.
//
// Keys, as .NET treats them: the low bit of every key byte is a parity bit that DES ignores, so
// keys differing only there are the same key and neither side checks parity. .NET refuses the
// 4 weak and 12 semi-weak keys (after fixing parity); nettle's des_set_key reports exactly that
// set (it returns 0, ignoring parity bits) yet still computes the schedule. We follow .NET and
// refuse those 16 keys, so we accept every key .NET accepts and nothing more. No key made of
// printable ASCII characters is weak.
class DesCbc {
 public:
  static constexpr std::size_t kBlockSize = 8;
  using Block = std::array<std::uint8_t, kBlockSize>;

  // The key or vector bytes of a setting text: the ASCII code of each character, with every
  // non-ASCII character (and every ill-formed UTF-8 part) becoming '?', as .NET's ASCII
  // encoding does. The text must give exactly eight bytes.
  static Result<Block> BlockFromText(std::string_view text);

  DesCbc(const Block& key, const Block& iv);

  // False for the weak and semi-weak keys; Decrypt and Encrypt then fail.
  bool KeyUsable() const { return keyUsable_; }

  // The plaintext without its padding. Fails when the key is weak, when the length is not a
  // positive multiple of the block size, or when the padding is not 1..8 bytes of its length.
  Result<std::vector<std::uint8_t>> Decrypt(std::span<const std::uint8_t> ciphertext) const;

  // Pads with 1..8 bytes (a whole block when the length is already a multiple) and encrypts.
  Result<std::vector<std::uint8_t>> Encrypt(std::span<const std::uint8_t> plaintext) const;

 private:
  des_ctx ctx_;
  Block iv_;
  bool keyUsable_;
};

}  // namespace kst
