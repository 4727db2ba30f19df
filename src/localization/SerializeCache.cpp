/*
 * Turns files and byte arrays into objects and back. The public readers differ only in source and
 * key: the file readers go through ReadFile, which loads the bytes, and all of them end in Read,
 * which decrypts if a key is given and hands the plain stream to the formatter of the type.
 * Failures are logged where they occur and reach the caller as an empty object. Writing has no
 * encrypted form.
 */
#include "localization/SerializeCache.h"

#include <fmt/format.h>

#include <filesystem>
#include <vector>

#include "platform/bundle/FileBytes.h"
#include "platform/core/Log.h"
#include "platform/crypto/DesCbc.h"

namespace kst {
namespace {

constexpr const char* kByteArraySource = "a byte array";

void LogFailure(const std::string& source, const BinaryFormatter& formatter,
                std::string_view error) {
  Log::Error(fmt::format("SerializeCache: cannot read a {} from {}: {}", formatter.streamClass(),
                         source, error));
}

// The plaintext of DES-CBC/PKCS #7 bytes, with the reason when there is none.
Result<std::vector<std::uint8_t>> Decrypt(std::span<const std::uint8_t> bytes,
                                          std::string_view keyText, std::string_view ivText) {
  using R = Result<std::vector<std::uint8_t>>;
  // The key is checked before the vector, so when both texts are unusable the message names the
  // key.
  const auto key = DesCbc::BlockFromText(keyText);
  if (!key.Ok()) return R::Failure("key: " + key.error);
  const auto iv = DesCbc::BlockFromText(ivText);
  if (!iv.Ok()) return R::Failure("initialisation vector: " + iv.error);
  return DesCbc(key.value, iv.value).Decrypt(bytes);
}

}  // namespace

SerializeCache& SerializeCache::Instance() {
  static SerializeCache instance;
  return instance;
}

const BinaryFormatter& SerializeCache::GetSerializer(const std::type_info& type) {
  // Indexing adds a null entry for a new type, and the reference lets the code below fill it in
  // place. The formatter lives behind a unique_ptr, so references handed out earlier stay valid
  // when the map grows.
  auto& slot = serializers_[std::type_index(type)];
  if (!slot) {
    slot = BinaryFormatter::For(type);
    KST_ASSERT(slot != nullptr, fmt::format("SerializeCache::GetSerializer: no binary formatter "
                                            "knows the type {}",
                                            type.name()));
  }
  return *slot;
}

std::any SerializeCache::Read(std::span<const std::uint8_t> bytes, const std::type_info& type,
                              const std::string& source, const Key* key) {
  const BinaryFormatter& formatter = GetSerializer(type);
  // Declared outside the branch because `bytes` is pointed at it below and must still be valid
  // when the formatter reads the stream.
  std::vector<std::uint8_t> plain;
  if (key) {
    auto decrypted = Decrypt(bytes, key->key, key->iv);
    if (!decrypted.Ok()) {
      LogFailure(source, formatter, decrypted.error);
      return {};
    }
    plain = std::move(decrypted.value);
    bytes = plain;
  }
  auto object = formatter.Deserialize(bytes);
  if (!object.Ok()) {
    LogFailure(source, formatter, object.error);
    return {};
  }
  return std::move(object.value);
}

std::any SerializeCache::ReadFile(const std::string& filename, const std::type_info& type,
                                  const Key* key) {
  // With an error code the check does not throw; a check that fails counts as a missing file.
  std::error_code ignored;
  if (!std::filesystem::exists(filename, ignored)) return {};
  std::vector<std::uint8_t> bytes;
  std::string error;
  // The limit is 256 << 20 = 268,435,456 bytes. It applies to files only; byte arrays reach Read
  // without a size check.
  if (!ReadFileBytes(filename, bytes, error, kMaxFileBytes)) {
    LogFailure(filename, GetSerializer(type), error);
    return {};
  }
  return Read(bytes, type, filename, key);
}

std::any SerializeCache::Deserialize(const std::string& filename, const std::type_info& type) {
  return ReadFile(filename, type, nullptr);
}

std::any SerializeCache::DeserializeEncrypted(const std::string& filename,
                                              const std::type_info& type, std::string_view strKey,
                                              std::string_view strInitVector) {
  // Key holds views of the caller's texts, which is enough because the read is finished before
  // this function returns.
  const Key key{strKey, strInitVector};
  return ReadFile(filename, type, &key);
}

std::any SerializeCache::DeserializeByteArray(std::span<const std::uint8_t> content,
                                              const std::type_info& type) {
  return Read(content, type, kByteArraySource, nullptr);
}

std::any SerializeCache::DeserializeByteArrayEncrypted(std::span<const std::uint8_t> content,
                                                       const std::type_info& type,
                                                       std::string_view strKey,
                                                       std::string_view strInitVector) {
  const Key key{strKey, strInitVector};
  return Read(content, type, kByteArraySource, &key);
}

void SerializeCache::Serialize(const std::any& data, const std::type_info& type,
                               const std::string& filename) {
  const BinaryFormatter& formatter = GetSerializer(type);
  // The types must be identical. An empty object reports the type void, so it fails here as well.
  KST_ASSERT(data.type() == type, fmt::format("SerializeCache::Serialize: the object is not a {}",
                                              formatter.streamClass()));
  std::string error;
  // The whole stream is built in memory before the file is written.
  if (!WriteFileBytes(filename, formatter.Serialize(data), error))
    Log::Error(fmt::format("SerializeCache: cannot write a {} to {}: {}", formatter.streamClass(),
                           filename, error));
}

}  // namespace kst
