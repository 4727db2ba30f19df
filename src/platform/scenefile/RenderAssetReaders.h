#pragma once

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/Asset.h"
#include "platform/scenefile/AssetContext.h"

namespace kst {

// Readers of the render asset kinds in scene files:
//   {"kind": "Texture", "name": …, "file": "earth.jpg"} or {"color": [r, g, b, a], "size": [w, h]},
//    either with "wrapMode": "Repeat" (the default) or "Clamp" (edges do not blend with the
//    opposite edge: the globe's hemisphere pictures)
//   {"kind": "Material", "name": …, "shader": "Globe", "textures": {"_MainTex": "earth"},
//    "floats": {"_Glossiness": 0.2}, "colors": {"_SpecColor": [r, g, b, a]}}
//   {"kind": "Mesh", "name": …, "file": "globe.kmesh"} (the bundles' binary mesh form), or
//   {"files": ["east.kmesh", "west.kmesh"]} (one sub-mesh, so one material slot, per file), or
//   {"primitive": "sphere", "radius": 40, "segments": 128, "rings": 64, "hemispheres": true}
//   (with "hemispheres": sub-mesh 0 the eastern, 1 the western half; MeshPrimitives::Sphere)
//   or {"primitive": "cylinder", "segments": 12} (MeshPrimitives::Cylinder), or {"primitive":
//   "quad"}
class RenderAssetReaders {
 public:
  static std::shared_ptr<Asset> ReadTexture(const nlohmann::json& d, AssetContext& context);
  static std::shared_ptr<Asset> ReadMaterial(const nlohmann::json& d, AssetContext& context);
  static std::shared_ptr<Asset> ReadMesh(const nlohmann::json& d, AssetContext& context);
};

}  // namespace kst
