#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "localization/BinaryFormatter.h"

namespace kst {

// The serialisation service: reads and writes objects as .NET binary object streams, plain or
// DES-CBC encrypted (the language files), from and to files or byte arrays. It keeps one
// formatter per object type, made on the first request for the type and reused afterwards.
//
// Every reader reads exactly one object and returns it, or an empty std::any. A missing file is
// no failure worth a message (nothing is logged); every other failure (unreadable file, wrong key
// or vector, bad padding, damaged stream) writes one error-log line naming the source and the
// fault. The type must be one that BinaryFormatter knows (a caller's bug otherwise).
class SerializeCache {
 public:
  // The one shared instance, made on first use.
  static SerializeCache& Instance();

  // A cache of its own (tests); the program uses Instance().
  SerializeCache() = default;
  SerializeCache(const SerializeCache&) = delete;
  SerializeCache& operator=(const SerializeCache&) = delete;

  std::any Deserialize(const std::string& filename, const std::type_info& type);
  // The key and vector bytes are the ASCII codes of the two texts' eight characters each.
  std::any DeserializeEncrypted(const std::string& filename, const std::type_info& type,
                                std::string_view strKey, std::string_view strInitVector);
  std::any DeserializeByteArray(std::span<const std::uint8_t> content, const std::type_info& type);
  std::any DeserializeByteArrayEncrypted(std::span<const std::uint8_t> content,
                                         const std::type_info& type, std::string_view strKey,
                                         std::string_view strInitVector);
  // Writes the object into the file, creating or truncating it. `data` must hold a `type`.
  void Serialize(const std::any& data, const std::type_info& type, const std::string& filename);

  // The formatter for the type, made on the first request.
  const BinaryFormatter& GetSerializer(const std::type_info& type);
  // How many formatters have been made.
  std::size_t serializerCount() const { return serializers_.size(); }

  // Larger files are refused rather than read into memory.
  static constexpr std::uint64_t kMaxFileBytes = 256ull << 20;

 private:
  struct Key {
    std::string_view key;
    std::string_view iv;
  };
  // Reads the object from the bytes of `source` (a file name, or "a byte array"), decrypting
  // first when a key is given; logs a failure.
  std::any Read(std::span<const std::uint8_t> bytes, const std::type_info& type,
                const std::string& source, const Key* key);
  // The whole file, or nothing: silently when it does not exist, logged when it can't be read.
  std::any ReadFile(const std::string& filename, const std::type_info& type, const Key* key);

  std::unordered_map<std::type_index, std::unique_ptr<BinaryFormatter>> serializers_;
};

}  // namespace kst
