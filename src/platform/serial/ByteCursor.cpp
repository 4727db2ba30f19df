/*
 * Implements the cursor's reads over a byte span. Each one compares the bytes left with what it
 * needs before it touches data or moves the offset, which is how a failed read leaves the position
 * alone.
 */
#include "platform/serial/ByteCursor.h"

namespace kst {

bool ByteCursor::ReadU8(std::uint8_t& out) {
  if (Remaining() < 1) return false;
  out = bytes_[offset_++];
  return true;
}

bool ByteCursor::PeekU8(std::uint8_t& out) const {
  if (Remaining() < 1) return false;
  out = bytes_[offset_];
  return true;
}

bool ByteCursor::ReadU32(std::uint32_t& out) {
  if (Remaining() < 4) return false;
  const std::uint8_t* p = bytes_.data() + offset_;
  // Assembled by shifts, so the result doesn't depend on the host's byte order or alignment: 2C 01
  // 00 00 gives 0x2C + 0x100 = 300.
  out = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
        static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  offset_ += 4;
  return true;
}

bool ByteCursor::ReadI32(std::int32_t& out) {
  std::uint32_t u = 0;
  if (!ReadU32(u)) return false;
  out = static_cast<std::int32_t>(u);
  return true;
}

bool ByteCursor::Skip(std::size_t count) {
  if (Remaining() < count) return false;
  offset_ += count;
  return true;
}

bool ByteCursor::ReadBytes(std::size_t count, std::string_view& out) {
  if (Remaining() < count) return false;
  out = std::string_view(reinterpret_cast<const char*>(bytes_.data() + offset_), count);
  offset_ += count;
  return true;
}

bool ByteCursor::Read7BitLength(std::uint32_t& out) {
  std::uint32_t value = 0;
  // Works on a copy of the offset, stored back only on success. Bytes AC 02 give 0x2C + (2 << 7) =
  // 300.
  std::size_t pos = offset_;
  for (int group = 0; group < 5; ++group) {
    if (pos >= bytes_.size()) return false;
    const std::uint8_t b = bytes_[pos++];
    value |= static_cast<std::uint32_t>(b & 0x7F) << (7 * group);
    if ((b & 0x80) == 0) {
      // The fifth group may only carry the top bits of a 31-bit value.
      if (group == 4 && b > 0x07) return false;
      out = value;
      offset_ = pos;
      return true;
    }
  }
  return false;
}

}  // namespace kst
