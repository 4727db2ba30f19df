#pragma once

namespace kst {

// What AssetBundle::LoadAsset makes of a bundle's asset: the object type a load asks for.
enum class BundleAssetType {
  NodeTemplate,  // from a template asset (scene-file JSON with a "templates" list)
  Mesh,          // from a mesh asset (binary mesh form)
  Texture,       // from an image asset (PNG or JPEG)
  Manifest,      // from the manifest asset of a manifest bundle
};

}  // namespace kst
