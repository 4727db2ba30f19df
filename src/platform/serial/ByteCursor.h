#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kst {

// A bounds-checked little-endian reader over a byte range. Every read either succeeds and
// advances, or fails (returns false) and leaves the position where it was, so a parser can
// never read past the end however the data is damaged.
class ByteCursor {
 public:
  explicit ByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Offset() const { return offset_; }
  std::size_t Remaining() const { return bytes_.size() - offset_; }
  bool AtEnd() const { return offset_ == bytes_.size(); }

  [[nodiscard]] bool ReadU8(std::uint8_t& out);
  [[nodiscard]] bool PeekU8(std::uint8_t& out) const;
  [[nodiscard]] bool ReadI32(std::int32_t& out);
  [[nodiscard]] bool ReadU32(std::uint32_t& out);
  [[nodiscard]] bool Skip(std::size_t count);
  // A view of the next `count` bytes, valid as long as the underlying bytes are.
  [[nodiscard]] bool ReadBytes(std::size_t count, std::string_view& out);

  // A length in the 7-bit group encoding .NET uses for string prefixes: low group first, the
  // high bit of each byte says that another follows, at most five bytes, at most 2^31 - 1.
  [[nodiscard]] bool Read7BitLength(std::uint32_t& out);

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
};

}  // namespace kst
