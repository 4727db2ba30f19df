/*
 * Turns eight-character texts into DES blocks and runs whole messages through nettle's CBC
 * functions. The constructor expands the key once into the schedule that Decrypt and Encrypt
 * share. Both work on a copy of the stored vector, so every call starts from the same chain state
 * and leaves nothing behind for the next.
 */
#include "platform/crypto/DesCbc.h"

#include <fmt/format.h>
#include <nettle/cbc.h>

#include "platform/core/Utf8.h"

namespace kst {
namespace {

constexpr const char* kWeakKeyText = "DES: the key is one of the weak or semi-weak DES keys";

// The CBC functions call the cipher through an untyped context, so this adapter casts it back to
// des_ctx; the decrypting one below does the same.
void DesEncryptBlocks(const void* ctx, std::size_t length, std::uint8_t* dst,
                      const std::uint8_t* src) {
  des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

void DesDecryptBlocks(const void* ctx, std::size_t length, std::uint8_t* dst,
                      const std::uint8_t* src) {
  des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

}  // namespace

Result<DesCbc::Block> DesCbc::BlockFromText(std::string_view text) {
  Block block{};
  std::size_t count = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t cp = Utf8::Next(text, pos);
    // Characters past the eighth are counted but not stored, so a long text can't write outside
    // the block and the error still gives its full length.
    if (count < kBlockSize) block[count] = cp < 0x80 ? static_cast<std::uint8_t>(cp) : '?';
    ++count;
  }
  if (count != kBlockSize) {
    return Result<Block>::Failure(
        fmt::format("DES: key and vector texts need 8 characters, got {}", count));
  }
  return Result<Block>::Success(block);
}

DesCbc::DesCbc(const Block& key, const Block& iv) : iv_(iv) {
  // The schedule is computed for every key; the return value only marks weak ones.
  keyUsable_ = des_set_key(&ctx_, key.data()) == 1;
}

Result<std::vector<std::uint8_t>> DesCbc::Decrypt(std::span<const std::uint8_t> ciphertext) const {
  using R = Result<std::vector<std::uint8_t>>;
  if (!keyUsable_) return R::Failure(kWeakKeyText);
  // Padding makes even an empty plaintext one block long, so an empty ciphertext is refused;
  // plain.back() below relies on that.
  if (ciphertext.empty() || ciphertext.size() % kBlockSize != 0) {
    return R::Failure(fmt::format(
        "DES: ciphertext of {} bytes is not a whole number of 8-byte blocks", ciphertext.size()));
  }
  std::vector<std::uint8_t> plain(ciphertext.size());
  Block iv = iv_;  // nettle advances the vector in place
  cbc_decrypt(&ctx_, &DesDecryptBlocks, kBlockSize, iv.data(), plain.size(), plain.data(),
              ciphertext.data());
  const std::uint8_t pad = plain.back();
  bool padOk = pad >= 1 && pad <= kBlockSize;
  // All of the last pad bytes must equal pad: an ending of 03 03 03 passes, 02 03 03 fails at the
  // third step.
  for (std::size_t i = 0; padOk && i < pad; ++i) padOk = plain[plain.size() - 1 - i] == pad;
  if (!padOk) {
    return R::Failure(fmt::format(
        "DES: bad PKCS #7 padding (last byte {:#04x}); wrong key or damaged file", pad));
  }
  plain.resize(plain.size() - pad);
  return R::Success(std::move(plain));
}

Result<std::vector<std::uint8_t>> DesCbc::Encrypt(std::span<const std::uint8_t> plaintext) const {
  using R = Result<std::vector<std::uint8_t>>;
  if (!keyUsable_) return R::Failure(kWeakKeyText);
  // 13 bytes give 8 - 5 = 3 and 16 bytes give 8 - 0 = 8, so there is always a last byte that tells
  // Decrypt how much to cut.
  const std::size_t pad = kBlockSize - plaintext.size() % kBlockSize;
  std::vector<std::uint8_t> data(plaintext.begin(), plaintext.end());
  data.insert(data.end(), pad, static_cast<std::uint8_t>(pad));
  Block iv = iv_;
  // Encrypts in place; nettle allows source and destination to be the same buffer.
  cbc_encrypt(&ctx_, &DesEncryptBlocks, kBlockSize, iv.data(), data.size(), data.data(),
              data.data());
  return R::Success(std::move(data));
}

}  // namespace kst
