#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kst {

// What an asset inside a bundle holds. The numbers are stored in bundle files: never reuse one.
enum class AssetKind : std::uint8_t {
  Scene = 1,     // a scene in the scene-file JSON form
  Template = 2,  // a node template in the scene-file JSON form
  Mesh = 3,      // a binary mesh (MeshData)
  Image = 4,     // PNG or JPEG bytes
  Text = 5,      // UTF-8 text
  Json = 6,      // JSON text
  Manifest = 7,  // a bundle manifest (AssetBundleManifest)
};

// The lower-case name used in source descriptions and listings ("scene", "template", ...).
std::string_view AssetKindName(AssetKind kind);
std::optional<AssetKind> AssetKindFromName(std::string_view name);
std::optional<AssetKind> AssetKindFromCode(std::uint8_t code);

}  // namespace kst
