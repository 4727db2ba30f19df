#pragma once

#include <cstddef>
#include <cstdint>

// Constants of the bundle file layout shared by BundleWriter and BundleReader; the layout itself
// is described in docs/bundle-format.md.
namespace kst::bundle_format {

inline constexpr std::uint8_t kMagic[4] = {'K', 'S', 'T', 'B'};
inline constexpr std::uint16_t kVersion = 1;
// magic, u16 version, u16 flags, u64 payload size, u64 compressed size
inline constexpr size_t kHeaderBytes = 24;
// u8 kind, u16 name length, u64 offset, u64 size, then the name
inline constexpr size_t kIndexEntryFixedBytes = 19;
inline constexpr size_t kMaxAssetNameBytes = 1024;
inline constexpr std::uint32_t kMaxAssets = 1u << 20;

}  // namespace kst::bundle_format
