// Feeds arbitrary bytes to the language-file reader twice: as a file (ciphertext), and as the
// plaintext of a file we encrypt first, which must read exactly as the plain stream reader
// reads those bytes. Accepted tables must survive writing and reading again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/crypto/DesCbc.h"
#include "platform/serial/EncryptedTable.h"
#include "platform/serial/NrbfReader.h"

namespace {

constexpr const char* kKey = "QWMZRTPL";
constexpr const char* kIv = "40719263";

void CheckRewrite(const kst::StringTable& table) {
  const auto file = kst::EncryptedTable::Write(table, kKey, kIv);
  if (!file.Ok()) std::abort();
  const auto again = kst::EncryptedTable::Read(file.value, kKey, kIv);
  if (!again.Ok() || again.value != table) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto asFile = kst::EncryptedTable::Read({data, size}, kKey, kIv);
  if (asFile.Ok()) CheckRewrite(asFile.value);

  const kst::DesCbc cipher(kst::DesCbc::BlockFromText(kKey).value,
                           kst::DesCbc::BlockFromText(kIv).value);
  const auto encrypted = cipher.Encrypt({data, size});
  const auto decrypted = cipher.Decrypt(encrypted.value);
  if (!decrypted.Ok() ||
      !std::equal(decrypted.value.begin(), decrypted.value.end(), data, data + size)) {
    std::abort();
  }
  const auto viaFile = kst::EncryptedTable::Read(encrypted.value, kKey, kIv);
  const auto plain = kst::NrbfReader::ReadStringTable({data, size});
  if (viaFile.error != plain.error || viaFile.value != plain.value) std::abort();
  return 0;
}
