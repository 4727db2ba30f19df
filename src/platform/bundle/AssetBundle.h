#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/Bundle.h"
#include "platform/bundle/BundleAssetType.h"
#include "platform/scene/Asset.h"

namespace kst {

class AssetBundleRequest;

// A content bundle loaded into the engine: its scenes can be loaded by name and its assets made
// into objects (node templates, meshes, textures, the manifest). Loading a bundle registers each
// of its scene assets with the running engine under the scene's name; the scene's builder reads
// the scene-file JSON with a file reader that serves the bundle's own assets first and then
// those of every other loaded bundle (a region scene names the meshes of the bundles it depends
// on that way).
//
// Unload(false) forgets the bundle's data and scenes and keeps the objects made from it;
// Unload(true) also destroys them: node templates lose their tree, meshes their geometry and
// textures their pixels, so copies made from them show nothing. Destroying an AssetBundle
// unloads it without destroying objects.
//
// Bad data inside the bundle (an asset that does not decode, a template that declares no
// template of its name) is logged and gives no object.
class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
 public:
  // Loads contents (named by contents->name()) and registers its scenes with the running engine,
  // when there is one.
  static std::shared_ptr<AssetBundle> Load(std::shared_ptr<const Bundle> contents);
  ~AssetBundle();
  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  const std::string& name() const { return name_; }
  // False once unloaded.
  bool isLoaded() const { return contents_ != nullptr; }
  // The decoded bundle; null once unloaded.
  const Bundle* contents() const { return contents_.get(); }
  // Names of the scenes the bundle holds (empty once unloaded).
  std::vector<std::string> GetAllScenePaths() const;

  // Makes the asset named assetName as an object of type; null (logged) when the bundle is
  // unloaded, has no such asset or it does not decode.
  std::shared_ptr<Asset> LoadAsset(std::string_view assetName, BundleAssetType type);
  // The same as a waitable request (done at once).
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view assetName,
                                                     BundleAssetType type);
  // The manifest that the contents hold, already read from them (by whoever checked it on
  // arrival): the manifest asset is then made from it rather than read a second time.
  void KeepManifest(AssetBundleManifest manifest) { manifest_ = std::move(manifest); }
  // Objects made by LoadAsset that still exist.
  size_t loadedObjectCount() const;

  void Unload(bool unloadAllLoadedObjects);

  // The bytes of a file that a scene or template of this bundle names, given as the scene-file
  // loader passes it ("<bundle name>/<asset name>"): the asset of that name in this bundle, else
  // in another loaded bundle (in load order). Meshes, images and texts are preferred over
  // templates and scenes of the same name.
  std::optional<std::string> ReadFile(std::string_view path) const;

  // Every loaded bundle, in load order.
  static std::vector<std::shared_ptr<AssetBundle>> AllLoaded();

 private:
  explicit AssetBundle(std::shared_ptr<const Bundle> contents);
  void RegisterScenes();
  void UnregisterScenes();
  const BundleAsset* FindFileAsset(std::string_view assetName) const;

  std::shared_ptr<Asset> MakeNodeTemplate(const BundleAsset& asset);
  std::shared_ptr<Asset> MakeMesh(const BundleAsset& asset);
  std::shared_ptr<Asset> MakeTexture(const BundleAsset& asset);
  std::shared_ptr<Asset> MakeManifest(const BundleAsset& asset);
  // An asset of the scene-file asset table made from a bundle asset ("Mesh", "Texture").
  std::shared_ptr<Asset> MakeByKind(const char* kind, const BundleAsset& asset);

  struct TypeEntry;
  static const TypeEntry* EntryFor(BundleAssetType type);

  std::string name_;
  std::shared_ptr<const Bundle> contents_;
  std::vector<std::string> scenes_;
  std::vector<std::weak_ptr<Asset>> loadedObjects_;
  std::optional<AssetBundleManifest> manifest_;
};

}  // namespace kst
