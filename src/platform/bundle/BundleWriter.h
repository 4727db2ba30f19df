#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle/AssetKind.h"

namespace kst {

struct MeshData;

// Collects assets and writes them as one bundle file (docs/bundle-format.md). The output depends
// only on the assets, their order and the compression level, so a rebuild from the same sources
// gives the same bytes and the same content hash.
class BundleWriter {
 public:
  static constexpr int kDefaultLevel = 12;

  // Adds an asset. Its name must be valid (Bundle::IsValidAssetName) and the pair of name and
  // kind new to this writer; anything else is a caller's bug.
  void Add(std::string name, AssetKind kind, std::vector<std::uint8_t> bytes);
  void Add(std::string name, AssetKind kind, std::string_view text);
  void AddMesh(std::string name, const MeshData& mesh);

  size_t assetCount() const { return assets_.size(); }
  bool Contains(std::string_view name, AssetKind kind) const;

  // The bundle file: header, then the zstd-compressed payload (index and asset bytes).
  std::vector<std::uint8_t> Write(int compressionLevel = kDefaultLevel) const;

 private:
  struct Entry {
    std::string name;
    AssetKind kind;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Entry> assets_;
};

}  // namespace kst
