/*
 * Collects named assets in memory and serialises them in one pass. The Add overloads funnel into a
 * single checked append, and Write lays out an index followed by the asset bytes, compresses both
 * as one zstd frame and puts a fixed-size header in front. Write is const and leaves the collected
 * assets alone, so it can be called again, for example with another level.
 */
#include "platform/bundle/BundleWriter.h"

#include <zstd.h>

#include <algorithm>

#include "platform/bundle/Bundle.h"
#include "platform/bundle/BundleFormat.h"
#include "platform/bundle/ByteWriter.h"
#include "platform/bundle/MeshData.h"
#include "platform/core/Log.h"

namespace kst {

void BundleWriter::Add(std::string name, AssetKind kind, std::vector<std::uint8_t> bytes) {
  KST_ASSERT(Bundle::IsValidAssetName(name), "BundleWriter::Add: invalid asset name");
  KST_ASSERT(!Contains(name, kind), "BundleWriter::Add: asset added twice");
  KST_ASSERT(assets_.size() < bundle_format::kMaxAssets, "BundleWriter::Add: too many assets");
  assets_.push_back(Entry{std::move(name), kind, std::move(bytes)});
}

void BundleWriter::Add(std::string name, AssetKind kind, std::string_view text) {
  Add(std::move(name), kind, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void BundleWriter::AddMesh(std::string name, const MeshData& mesh) {
  Add(std::move(name), AssetKind::Mesh, mesh.Encode());
}

bool BundleWriter::Contains(std::string_view name, AssetKind kind) const {
  return std::any_of(assets_.begin(), assets_.end(),
                     [&](const Entry& e) { return e.name == name && e.kind == kind; });
}

// The index has to be complete before the first asset byte, so the assets are walked twice in the
// same order. Offsets count from the end of the index: assets of 10 and 5 bytes get offsets 0 and
// 10.
std::vector<std::uint8_t> BundleWriter::Write(int compressionLevel) const {
  std::vector<std::uint8_t> payload;
  ByteWriter index(payload);
  index.U32(static_cast<std::uint32_t>(assets_.size()));
  std::uint64_t offset = 0;
  for (const auto& asset : assets_) {
    index.U8(static_cast<std::uint8_t>(asset.kind));
    index.U16(static_cast<std::uint16_t>(asset.name.size()));
    index.U64(offset);
    index.U64(asset.bytes.size());
    index.Text(asset.name);
    offset += asset.bytes.size();
  }
  payload.reserve(payload.size() + offset);
  for (const auto& asset : assets_) index.Bytes(asset.bytes);

  ZSTD_CCtx* cctx = ZSTD_createCCtx();
  KST_ASSERT(cctx != nullptr, "BundleWriter::Write: cannot create a compression context");
  ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, compressionLevel);
  // The frame's checksum lets the reader notice damaged compressed bytes.
  ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1);
  // Records the uncompressed size in the zstd frame itself, besides the copy in the header.
  ZSTD_CCtx_setParameter(cctx, ZSTD_c_contentSizeFlag, 1);

  std::vector<std::uint8_t> file;
  ByteWriter header(file);
  header.Bytes(bundle_format::kMagic);
  header.U16(bundle_format::kVersion);
  header.U16(0);  // flags, none defined
  header.U64(payload.size());
  header.U64(0);  // compressed size, filled in below
  size_t bound = ZSTD_compressBound(payload.size());
  // Room for the worst case lets zstd write straight behind the header; the unused tail is cut off
  // once the real size is known.
  file.resize(bundle_format::kHeaderBytes + bound);
  size_t compressed = ZSTD_compress2(cctx, file.data() + bundle_format::kHeaderBytes, bound,
                                     payload.data(), payload.size());
  ZSTD_freeCCtx(cctx);
  KST_ASSERT(!ZSTD_isError(compressed), "BundleWriter::Write: compression failed");
  file.resize(bundle_format::kHeaderBytes + compressed);
  // Patches the little-endian compressed size over the zeros written earlier. Offset 16 is what
  // precedes it: 4 bytes of magic, 2 of version, 2 of flags and 8 of payload size.
  for (size_t i = 0; i < 8; ++i) file[16 + i] = static_cast<std::uint8_t>(compressed >> (8 * i));
  return file;
}

}  // namespace kst
