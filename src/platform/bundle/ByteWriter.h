/*
 * Appends to a vector owned by the caller, held by reference, so it must outlive the writer. New
 * bytes go behind whatever the vector already contains, and no lengths or terminators are added.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace kst {

// Appends little-endian values to a byte vector (the counterpart of ByteReader).
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void U8(std::uint8_t v) { Scalar(v); }
  void U16(std::uint16_t v) { Scalar(v); }
  void U32(std::uint32_t v) { Scalar(v); }
  void U64(std::uint64_t v) { Scalar(v); }

  template <typename T>
  void Array32(const T* values, size_t count) {
    static_assert(sizeof(T) == 4);
    if constexpr (std::endian::native == std::endian::little) {
      // The old size is taken before resizing, since it is where the new values start.
      size_t at = out_.size();
      out_.resize(at + count * 4);
      if (count) std::memcpy(out_.data() + at, values, count * 4);
    } else {
      for (size_t i = 0; i < count; ++i) Scalar(std::bit_cast<std::uint32_t>(values[i]));
    }
  }

  void Bytes(std::span<const std::uint8_t> bytes) { Raw(bytes.data(), bytes.size()); }
  void Text(std::string_view text) { Raw(text.data(), text.size()); }

 private:
  // The source must not lie inside the output vector, because resize may move its storage. A zero
  // count skips memcpy, as the pointer may then be null.
  void Raw(const void* data, size_t count) {
    size_t at = out_.size();
    out_.resize(at + count);
    if (count) std::memcpy(out_.data() + at, data, count);
  }

  template <typename T>
  void Scalar(T v) {
    // Lowest byte first: 0x1234 as 16 bits is appended as 34 12.
    auto value = static_cast<std::uint64_t>(v);
    for (size_t i = 0; i < sizeof(T); ++i)
      out_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }

  std::vector<std::uint8_t>& out_;
};

}  // namespace kst
