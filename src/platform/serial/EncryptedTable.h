#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/serial/StringTable.h"

namespace kst {

// A language file: the whole file is one DES-CBC/PKCS #7 ciphertext (see DesCbc) of a .NET
// binary object stream holding a Hashtable of strings (see NrbfReader). The key and vector are
// given as the setting texts whose ASCII codes are their bytes.
class EncryptedTable {
 public:
  // Decrypts and reads the file's bytes. The error text says which stage failed (key text,
  // decryption, stream) and why; nothing is logged, the caller decides.
  static Result<StringTable> Read(std::span<const std::uint8_t> file, std::string_view keyText,
                                  std::string_view ivText);

  // The file bytes for a table, for the language-file builder. Fails only for unusable key or
  // vector texts.
  static Result<std::vector<std::uint8_t>> Write(const StringTable& table, std::string_view keyText,
                                                 std::string_view ivText);
};

}  // namespace kst
