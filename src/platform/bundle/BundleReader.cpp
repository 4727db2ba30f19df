/*
 * Turns the bytes of a bundle file into a Bundle, trusting no declared size until it has been
 * compared with what is there. Read checks the fixed header, then runs three steps whose order
 * matters: Decompress fills the bundle's payload, ReadIndex builds the assets as views into that
 * payload, and CheckImages looks at the picture headers through those views. The payload must not
 * be resized once the index has been read, or the views would dangle. The first failing step ends
 * the read, and its reason is returned with the bundle's name in front.
 */
#include "platform/bundle/BundleReader.h"

#include <fmt/format.h>
#include <zstd.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "platform/bundle/BundleFormat.h"
#include "platform/bundle/ByteReader.h"
#include "platform/render/ImageDecoder.h"

namespace kst {
namespace {

// Lets unique_ptr free the context on each of Decompress's early returns.
struct DCtxDeleter {
  void operator()(ZSTD_DCtx* ctx) const { ZSTD_freeDCtx(ctx); }
};

}  // namespace

std::optional<Bundle> BundleReader::Read(std::span<const std::uint8_t> bytes, std::string name,
                                         std::string& error, std::uint64_t maxPayloadBytes) {
  // Usable only until name is moved into the bundle below; later errors take the name from
  // bundle.name_.
  auto fail = [&](std::string why) {
    error = fmt::format("bundle {}: {}", name, why);
    return std::nullopt;
  };
  ByteReader in(bytes);
  std::span<const std::uint8_t> magic;
  std::uint16_t version = 0, flags = 0;
  std::uint64_t payloadBytes = 0, compressedBytes = 0;
  if (!in.Bytes(4, magic) || !in.U16(version) || !in.U16(flags) || !in.U64(payloadBytes) ||
      !in.U64(compressedBytes)) {
    // A file too short for a header may not be a bundle at all. If its first four bytes could be
    // read and differ from the magic, that is the more useful message; otherwise it is reported as
    // truncated.
    if (magic.size() == 4 && !std::equal(magic.begin(), magic.end(), bundle_format::kMagic)) {
      return fail("not a bundle (bad magic)");
    }
    return fail(fmt::format("truncated header ({} bytes)", bytes.size()));
  }
  if (!std::equal(magic.begin(), magic.end(), bundle_format::kMagic)) {
    return fail("not a bundle (bad magic)");
  }
  if (version != bundle_format::kVersion)
    return fail(fmt::format("unsupported version {}", version));
  if (flags != 0) return fail(fmt::format("unknown flags {:#x}", flags));
  // The compressed data must fill the rest of the file exactly: a 1000-byte file has 976 bytes
  // after its 24-byte header, and any other declared size is refused. This catches both cut-off
  // files and appended bytes.
  if (compressedBytes != in.remaining()) {
    return fail(fmt::format("header declares {} compressed bytes, {} present", compressedBytes,
                            in.remaining()));
  }
  if (payloadBytes > maxPayloadBytes) {
    return fail(
        fmt::format("payload of {} bytes exceeds the limit of {}", payloadBytes, maxPayloadBytes));
  }
  std::span<const std::uint8_t> compressed;
  in.Bytes(in.remaining(), compressed);

  Bundle bundle;
  bundle.name_ = std::move(name);
  std::string why;
  if (!Decompress(compressed, payloadBytes, bundle.payload_, why) || !ReadIndex(bundle, why) ||
      !CheckImages(bundle, why)) {
    error = fmt::format("bundle {}: {}", bundle.name_, why);
    return std::nullopt;
  }
  return bundle;
}

bool BundleReader::Decompress(std::span<const std::uint8_t> compressed, std::uint64_t payloadBytes,
                              std::vector<std::uint8_t>& out, std::string& error) {
  std::unique_ptr<ZSTD_DCtx, DCtxDeleter> ctx(ZSTD_createDCtx());
  if (!ctx) {
    error = "cannot create a decompression context";
    return false;
  }
  // The buffer grows with the output actually produced (up to the declared size plus one byte
  // that catches overlong output), so a lying header cannot make us allocate a lot up front.
  const std::uint64_t limit = payloadBytes + 1;
  // The first guess is eight times the compressed size, at least 1 MiB, but never above limit. For
  // 100 compressed bytes and a declared payload of 5000, the buffer starts at 5001 bytes. For 100
  // KiB and 3 MiB it starts at 1 MiB and grows to 2 MiB, then to 3 MiB plus one byte.
  std::uint64_t start = std::max<std::uint64_t>(std::uint64_t{compressed.size()} * 8, 1u << 20);
  out.resize(static_cast<size_t>(std::min(limit, start)));
  ZSTD_inBuffer input{compressed.data(), compressed.size(), 0};
  ZSTD_outBuffer output{out.data(), out.size(), 0};
  for (;;) {
    size_t inBefore = input.pos, outBefore = output.pos;
    size_t hint = ZSTD_decompressStream(ctx.get(), &output, &input);
    if (ZSTD_isError(hint)) {
      error = fmt::format("damaged compressed payload ({})", ZSTD_getErrorName(hint));
      return false;
    }
    // Tested before the buffer is grown. A buffer filled up to limit holds payloadBytes + 1 bytes
    // and fails here, so the growth step below always finds room to grow.
    if (output.pos > payloadBytes) {
      error = fmt::format("payload is larger than the declared {} bytes", payloadBytes);
      return false;
    }
    // Zero means that the frame is complete and fully flushed. The payload is a single frame, so
    // input left over at this point is an error.
    if (hint == 0) {
      if (input.pos != input.size) {
        error = "bytes after the end of the compressed payload";
        return false;
      }
      break;
    }
    // A full buffer says nothing about the input, so it is enlarged and the loop goes on. resize
    // may move the data, so dst must be set again; output.pos stays valid as an offset. With room
    // left, used-up input or a round without progress means that the data stops early, and going
    // on would loop forever.
    if (output.pos == output.size) {
      size_t grown = static_cast<size_t>(std::min<std::uint64_t>(limit, out.size() * 2));
      out.resize(grown);
      output.dst = out.data();
      output.size = out.size();
    } else if (input.pos == input.size || (input.pos == inBefore && output.pos == outBefore)) {
      error = "compressed payload ends early";
      return false;
    }
  }
  if (output.pos != payloadBytes) {
    error = fmt::format("payload is {} bytes, header declares {}", output.pos, payloadBytes);
    return false;
  }
  // Cuts off the spare byte, so payloadBytes() gives the declared size.
  out.resize(output.pos);
  return true;
}

bool BundleReader::CheckImages(const Bundle& bundle, std::string& error) {
  std::uint64_t total = 0;
  for (const auto& asset : bundle.assets()) {
    if (asset.kind != AssetKind::Image) continue;
    std::string why;
    // Pictures that are no PNG or JPEG at all are refused when they are used; a picture too
    // large to decode refuses the whole bundle here, before anything is allocated for it.
    auto header = ImageDecoder::ReadDimensions(asset.bytes, why);
    if (!header) continue;
    why = ImageDecoder::LimitProblem(*header);
    if (!why.empty()) {
      error = fmt::format("picture {} {}", asset.name, why);
      return false;
    }
    // Many pictures can each be within the limit and still be too much together, so their pixels
    // are added up across the bundle.
    total += header->pixels();
  }
  if (total > ImageDecoder::kMaxBundlePixels) {
    error = fmt::format("its pictures hold {} pixels, more than the limit of {}", total,
                        ImageDecoder::kMaxBundlePixels);
    return false;
  }
  return true;
}

// Works in two passes. Offsets count from the end of the index, and that position is known only
// when the last entry has been read, so the first pass collects entries and the second checks them
// and sets the byte views.
bool BundleReader::ReadIndex(Bundle& bundle, std::string& error) {
  ByteReader in(bundle.payload_);
  std::uint32_t count = 0;
  if (!in.U32(count)) {
    error = "payload too short for an index";
    return false;
  }
  // An entry takes at least 19 bytes, so 96 bytes after the count can hold 5 entries at most. The
  // check keeps the two reserve calls in proportion to the real payload.
  if (count > bundle_format::kMaxAssets ||
      count > in.remaining() / bundle_format::kIndexEntryFixedBytes) {
    error = fmt::format("index declares {} assets, more than the payload can hold", count);
    return false;
  }
  struct Span {
    std::uint64_t offset, size;
  };
  std::vector<Span> spans;
  spans.reserve(count);
  bundle.assets_.reserve(count);
  // Holds views of the names stored in assets_, so it is filled in the second pass, when that
  // vector no longer grows.
  std::set<std::pair<std::string_view, AssetKind>> seen;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t code = 0;
    std::uint16_t nameBytes = 0;
    Span span{};
    BundleAsset asset;
    if (!in.U8(code) || !in.U16(nameBytes) || !in.U64(span.offset) || !in.U64(span.size) ||
        !in.String(nameBytes, asset.name)) {
      error = fmt::format("index entry {} is truncated", i);
      return false;
    }
    auto kind = AssetKindFromCode(code);
    if (!kind) {
      error = fmt::format("index entry {} has unknown kind {}", i, code);
      return false;
    }
    if (!Bundle::IsValidAssetName(asset.name)) {
      error = fmt::format("index entry {} has an invalid name", i);
      return false;
    }
    asset.kind = *kind;
    bundle.assets_.push_back(std::move(asset));
    spans.push_back(span);
  }
  const std::uint64_t dataBytes = in.remaining();
  std::span<const std::uint8_t> data;
  in.Bytes(in.remaining(), data);
  for (size_t i = 0; i < spans.size(); ++i) {
    auto& asset = bundle.assets_[i];
    // Written as a subtraction because offset + size could wrap around in 64 bits. With 100 data
    // bytes, offset 90 and size 20 fail since 20 > 10, while offset 100 with size 0 passes as an
    // empty asset.
    if (spans[i].offset > dataBytes || spans[i].size > dataBytes - spans[i].offset) {
      error =
          fmt::format("asset {} ({}) lies outside the data", asset.name, AssetKindName(asset.kind));
      return false;
    }
    if (!seen.emplace(asset.name, asset.kind).second) {
      error = fmt::format("asset {} ({}) appears twice", asset.name, AssetKindName(asset.kind));
      return false;
    }
    asset.bytes =
        data.subspan(static_cast<size_t>(spans[i].offset), static_cast<size_t>(spans[i].size));
  }
  return true;
}

}  // namespace kst
