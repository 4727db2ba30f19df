// The application state's serialisation operations: each forwards to the shared SerializeCache.
#include <fmt/format.h>

#include <vector>

#include "core/ApplicationData.h"
#include "localization/SerializeCache.h"

namespace kst {

// The cache takes the type before the file name, so the last two arguments change places here. A
// failed write is logged by the cache and not reported to the caller.
void ApplicationData::SaveBinarySerializationFile(const std::any& obj,
                                                  const std::string& strFileName,
                                                  const std::type_info& type) {
  SerializeCache::Instance().Serialize(obj, type, strFileName);
}

// An empty result can mean a missing file or a damaged one; only the log tells them apart.
std::any ApplicationData::LoadBinarySerializationFile(const std::string& strFileName,
                                                      const std::type_info& type) {
  return SerializeCache::Instance().Deserialize(strFileName, type);
}

// Localization::ReadFiles loads each language file through this call and turns an empty result
// into an empty language slot.
std::any ApplicationData::LoadBinarySerializationFileEncrypted(const std::string& strFileName,
                                                               const std::type_info& type,
                                                               std::string_view strKey,
                                                               std::string_view strInitVector) {
  return SerializeCache::Instance().DeserializeEncrypted(strFileName, type, strKey, strInitVector);
}

// Takes the language files that Localization::Fetch has received. The span only views the caller's
// bytes, which must stay alive until the call returns.
std::any ApplicationData::LoadBinarySerializationByteArrayEncrypted(
    std::span<const std::uint8_t> content, const std::type_info& type, std::string_view strKey,
    std::string_view strInitVector) {
  return SerializeCache::Instance().DeserializeByteArrayEncrypted(content, type, strKey,
                                                                  strInitVector);
}

std::any ApplicationData::LoadBinarySerializationObjectEncrypted(const std::any& content,
                                                                 const std::type_info& type,
                                                                 std::string_view strKey,
                                                                 std::string_view strInitVector) {
  // This test has to come before the cast below, which gives null for an empty object too and
  // would turn missing data into a failed assertion.
  if (!content.has_value()) {
    // Nothing to read is a failure of the data, like a damaged byte array.
    Log::Error(fmt::format("SerializeCache: cannot read a {} from nothing",
                           SerializeCache::Instance().GetSerializer(type).streamClass()));
    return {};
  }
  // The pointer form of any_cast returns null on another type instead of throwing, and it reaches
  // the bytes without copying them. The held type must match exactly: a string or a span does not
  // count as a byte array.
  const auto* bytes = std::any_cast<std::vector<std::uint8_t>>(&content);
  KST_ASSERT(bytes != nullptr,
             fmt::format("LoadBinarySerializationObjectEncrypted: the content is a {}, not a byte "
                         "array",
                         content.type().name()));
  return LoadBinarySerializationByteArrayEncrypted(*bytes, type, strKey, strInitVector);
}

std::any ApplicationData::LoadBinarySerializationByteArray(std::span<const std::uint8_t> content,
                                                           const std::type_info& type) {
  return SerializeCache::Instance().DeserializeByteArray(content, type);
}

}  // namespace kst
