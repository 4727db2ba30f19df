/*
 * Walks a borrowed byte range with a single cursor. The scalar reads share one template that
 * assembles the value byte by byte, while arrays and raw bytes are checked once and taken as a
 * block. The range is not copied, so its owner must outlive the reader and the views it hands out.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>

namespace kst {

// Reads little-endian values from a byte range. Every read checks the remaining length first
// and answers false (leaving the position unchanged) instead of reading past the end.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  size_t position() const { return position_; }
  size_t remaining() const { return bytes_.size() - position_; }

  bool U8(std::uint8_t& out) { return Scalar(out); }
  bool U16(std::uint16_t& out) { return Scalar(out); }
  bool U32(std::uint32_t& out) { return Scalar(out); }
  bool U64(std::uint64_t& out) { return Scalar(out); }

  // count consecutive 32-bit values (floats or unsigned integers) into out.
  template <typename T>
  bool Array32(T* out, size_t count) {
    static_assert(sizeof(T) == 4);
    // Dividing the remainder keeps a huge count from overflowing count * 4. With 10 bytes left, 2
    // values pass and 3 are refused.
    if (count > remaining() / 4) return false;
    if constexpr (std::endian::native == std::endian::little) {
      // An empty read may come with a null pointer, which memcpy does not allow even for zero
      // bytes.
      if (count) std::memcpy(out, bytes_.data() + position_, count * 4);
      position_ += count * 4;
    } else {
      // The length check above covers all the values, so these reads cannot fail.
      for (size_t i = 0; i < count; ++i) Scalar(out[i]);
    }
    return true;
  }

  // Yields a view into the reader's range, not a copy.
  bool Bytes(size_t count, std::span<const std::uint8_t>& out) {
    if (count > remaining()) return false;
    out = bytes_.subspan(position_, count);
    position_ += count;
    return true;
  }

  bool String(size_t count, std::string& out) {
    std::span<const std::uint8_t> view;
    if (!Bytes(count, view)) return false;
    out.assign(reinterpret_cast<const char*>(view.data()), view.size());
    return true;
  }

 private:
  template <typename T>
  bool Scalar(T& out) {
    if (sizeof(T) > remaining()) return false;
    // The bytes 34 12 (hex) give 0x34 | 0x12 << 8 = 0x1234 on any host byte order.
    std::uint64_t value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
      value |= std::uint64_t{bytes_[position_ + i]} << (8 * i);
    }
    if constexpr (sizeof(T) == 4 && !std::is_integral_v<T>) {
      out = std::bit_cast<T>(static_cast<std::uint32_t>(value));
    } else {
      out = static_cast<T>(value);
    }
    position_ += sizeof(T);
    return true;
  }

  std::span<const std::uint8_t> bytes_;
  size_t position_ = 0;
};

}  // namespace kst
