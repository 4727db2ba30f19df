// Fuzz target over the bundle decoders: the bundle container, the mesh form and the manifest,
// both on the raw input and on the assets of any bundle the input decodes to.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/BundleReader.h"
#include "platform/bundle/MeshData.h"

namespace {

// Small enough that a compressed bomb is refused quickly instead of inflating for seconds.
constexpr std::uint64_t kFuzzMaxPayload = std::uint64_t{64} << 20;

void DecodeAsset(const kst::BundleAsset& asset, const kst::Bundle& bundle) {
  std::string error;
  switch (asset.kind) {
    case kst::AssetKind::Mesh:
      kst::MeshData::Decode(asset.bytes, error);
      break;
    case kst::AssetKind::Manifest:
      if (auto manifest = kst::AssetBundleManifest::FromBundle(bundle, error)) {
        for (const auto& name : manifest->GetAllAssetBundles()) manifest->GetAllDependencies(name);
      }
      break;
    default:
      bundle.Find(asset.name, asset.kind);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  std::string error;
  if (auto bundle = kst::BundleReader::Read(bytes, "fuzz", error, kFuzzMaxPayload)) {
    for (const auto& asset : bundle->assets()) DecodeAsset(asset, *bundle);
    bundle->AllScenePaths();
  }
  kst::MeshData::Decode(bytes, error);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto manifest = kst::AssetBundleManifest::FromJson(text, error)) {
    for (const auto& name : manifest->GetAllAssetBundles()) {
      manifest->GetAllDependencies(name);
      manifest->GetAssetBundleHash(name);
    }
    manifest->ToJson();
  }
  return 0;
}
