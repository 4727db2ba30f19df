#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/bundle/Bundle.h"

namespace kst {

// Decodes bundle files (docs/bundle-format.md). Every declared size is checked against the bytes
// at hand and against a limit before memory is taken for it, so damaged or hostile input ends
// in an error text, never in a crash or a huge allocation. The reader does not log; callers
// write the error where it belongs.
class BundleReader {
 public:
  static constexpr std::uint64_t kDefaultMaxPayloadBytes = std::uint64_t{1} << 30;
  // The largest bundle file the reader can accept: a payload of the default bound that did not
  // compress, with its header and index.
  static constexpr std::uint64_t kMaxFileBytes = kDefaultMaxPayloadBytes + (std::uint64_t{1} << 24);

  // The bundle in bytes, named name; nothing and an error text when bytes are not a valid
  // bundle or its payload would exceed maxPayloadBytes.
  static std::optional<Bundle> Read(std::span<const std::uint8_t> bytes, std::string name,
                                    std::string& error,
                                    std::uint64_t maxPayloadBytes = kDefaultMaxPayloadBytes);

 private:
  static bool Decompress(std::span<const std::uint8_t> compressed, std::uint64_t payloadBytes,
                         std::vector<std::uint8_t>& out, std::string& error);
  static bool ReadIndex(Bundle& bundle, std::string& error);
  // Pictures beyond the decoder's limits, alone or together, make the bundle unusable.
  static bool CheckImages(const Bundle& bundle, std::string& error);
};

}  // namespace kst
