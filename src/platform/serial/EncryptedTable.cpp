/*
 * Turns an encrypted file into a string table and back. Read builds the cipher, decrypts the whole
 * input and parses the plain bytes; Write serializes the table first and then encrypts it. Both
 * stop at the first stage that fails and pass its error text on.
 */
#include "platform/serial/EncryptedTable.h"

#include <optional>

#include "platform/crypto/DesCbc.h"
#include "platform/serial/NrbfReader.h"
#include "platform/serial/NrbfWriter.h"

namespace kst {
namespace {

// The cipher for two setting texts, or the reason they cannot make one.
std::optional<DesCbc> MakeCipher(std::string_view keyText, std::string_view ivText,
                                 std::string& error) {
  const auto key = DesCbc::BlockFromText(keyText);
  const auto iv = DesCbc::BlockFromText(ivText);
  if (!key.Ok() || !iv.Ok()) {
    // When both texts are unusable, the key's error is the one reported.
    error = key.Ok() ? iv.error : key.error;
    return std::nullopt;
  }
  return DesCbc(key.value, iv.value);
}

}  // namespace

Result<StringTable> EncryptedTable::Read(std::span<const std::uint8_t> file,
                                         std::string_view keyText, std::string_view ivText) {
  std::string error;
  const auto cipher = MakeCipher(keyText, ivText, error);
  if (!cipher) return Result<StringTable>::Failure(std::move(error));
  auto plain = cipher->Decrypt(file);
  if (!plain.Ok()) return Result<StringTable>::Failure(std::move(plain.error));
  // The parser's own failure is returned unchanged, so its text reaches the caller as the stream
  // stage's reason.
  return NrbfReader::ReadStringTable(plain.value);
}

Result<std::vector<std::uint8_t>> EncryptedTable::Write(const StringTable& table,
                                                        std::string_view keyText,
                                                        std::string_view ivText) {
  std::string error;
  const auto cipher = MakeCipher(keyText, ivText, error);
  if (!cipher) return Result<std::vector<std::uint8_t>>::Failure(std::move(error));
  return cipher->Encrypt(NrbfWriter::WriteStringTable(table));
}

}  // namespace kst
